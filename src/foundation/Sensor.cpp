/*
 * Keeps the last file name given, beside a change flag that starts false.
 */
#include "Sensor.h"

Sensor::Sensor() : _changed(false), _was(0), _is(0) {}
Sensor::~Sensor() {}
void Sensor::fileModification(const std::string& file) { _file = file; }
bool Sensor::changed() { return _changed; }
void Sensor::reset() { _changed = false; }
int64_t Sensor::getModification() { return 0; }
