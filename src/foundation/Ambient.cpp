#include "Ambient.h"

// Null until provided.  Plain pointers are set before any constructor runs,
// so a provider made during static start-up finds them ready.
Config* ambient::providedSettings = nullptr;

namespace {

const StringTable* gMessages = nullptr;
std::vector<std::string>* gDebugNotes = nullptr;

}  // namespace

Config& ambient::standInSettings() {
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
  ambient::providedSettings = &settings;
  gMessages = &messages;
  gDebugNotes = &debugNotes;
}

void withdrawAmbient(const Config& settings) {
  if (ambient::providedSettings != &settings) return;
  ambient::providedSettings = nullptr;
  gMessages = nullptr;
  gDebugNotes = nullptr;
}
