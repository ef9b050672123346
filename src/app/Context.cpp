#include "Context.h"

Context::Context() = default;
Context::~Context() = default;

void Context::debug(const std::string& text) { debugMessages.push_back(text); }

void Context::header(const std::string& text) { headers.push_back(text); }

void Context::footnote(const std::string& text) { footnotes.push_back(text); }

void Context::clearMessages() {
  headers.clear();
  footnotes.clear();
  debugMessages.clear();
}

// Until the terminal is asked, reports lay out to the configured width.
int Context::getWidth() {
  int width = config.getInteger("defaultwidth");
  return width > 0 ? width : 80;
}

int Context::getHeight() { return 25; }
