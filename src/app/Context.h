// The one process-wide hub: settings, message texts, the hook registry and
// the message queues that every subsystem reaches through `context`.
#ifndef PLOVIK_CONTEXT_H
#define PLOVIK_CONTEXT_H

#include <string>
#include <vector>

#include "Config.h"
#include "Hooks.h"
#include "StringTable.h"

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  void debug(const std::string& text);
  void header(const std::string& text);
  void footnote(const std::string& text);
  void clearMessages();

  // The output width in characters and the terminal height in lines.
  int getWidth();
  int getHeight();

  // Members stand in the order they are built; the ones for the parsed
  // command line and the database take their places between these.
  Config config;
  StringTable stringtable;
  Hooks hooks;
  std::vector<std::string> headers;
  std::vector<std::string> footnotes;
  std::vector<std::string> debugMessages;
  bool inShadow = false;
};

#endif
