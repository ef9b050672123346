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
