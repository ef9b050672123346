#include "Ambient.h"

namespace {

// Null until provided.  Plain pointers are set before any constructor runs,
// so a provider made during static start-up finds them ready.
Config* gSettings = nullptr;
const StringTable* gMessages = nullptr;
std::vector<std::string>* gDebugNotes = nullptr;

}  // namespace

Config& settings() {
  if (gSettings) return *gSettings;
  static Config standIn;
  return standIn;
}

const StringTable& messages() {
  if (gMessages) return *gMessages;
  static const StringTable standIn;
  return standIn;
}

void debugNote(const std::string& text) {
  if (gDebugNotes) gDebugNotes->push_back(text);
}

void provideAmbient(Config& settings, const StringTable& messages,
                    std::vector<std::string>& debugNotes) {
  gSettings = &settings;
  gMessages = &messages;
  gDebugNotes = &debugNotes;
}

void withdrawAmbient(const Config& settings) {
  if (gSettings != &settings) return;
  gSettings = nullptr;
  gMessages = nullptr;
  gDebugNotes = nullptr;
}
