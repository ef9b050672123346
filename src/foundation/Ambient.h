// What foundation and model code may reach of the running program: its
// settings, its message texts and its debug notes.  The application context
// provides its own while it lives; before and after, empty stand-ins answer.
// These layers include this header rather than the context, so that they
// depend on nothing above them.
#ifndef PLOVIK_AMBIENT_H
#define PLOVIK_AMBIENT_H

#include <string>
#include <vector>

#include "Config.h"
#include "StringTable.h"

namespace ambient {
// What provideAmbient() set; null while nothing is provided.
extern Config* providedSettings;
Config& standInSettings();
}  // namespace ambient

// The settings in force.  Inline: a filter reads one for every task.
inline Config& settings() {
  return ambient::providedSettings ? *ambient::providedSettings : ambient::standInSettings();
}
// The message table of the user's language.
const StringTable& messages();
// Adds `text` to the debug messages that the run loop prints.
void debugNote(const std::string& text);

// Makes the three answer with these until withdrawAmbient(settings).
void provideAmbient(Config& settings, const StringTable& messages,
                    std::vector<std::string>& debugNotes);
// Back to the stand-ins, when `settings` are the ones provided.
void withdrawAmbient(const Config& settings);

#endif
