#include "Sensor.h"

#include <sys/stat.h>

Sensor::Sensor() : _changed(false), _was(0), _is(0) {}

Sensor::~Sensor() {}

void Sensor::fileModification(const std::string& file) {
  _file = file;
  _was = getModification();
}

// `_was` stays as it is, so a change is reported until reset(), even when
// the time returns to its former value.
bool Sensor::changed() {
  _is = getModification();
  if (_is != _was) _changed = true;
  return _changed;
}

void Sensor::reset() {
  _changed = false;
  _was = _is;
}

int64_t Sensor::getModification() {
  struct stat s;
  if (stat(_file.c_str(), &s) != 0) return 0;
  return static_cast<int64_t>(s.st_mtime);
}
