// Notices that a file's modification time has changed, and remembers that it
// did until told to forget.
#ifndef PLOVIK_SENSOR_H
#define PLOVIK_SENSOR_H

#include <cstdint>
#include <string>

class Sensor {
 public:
  Sensor();
  ~Sensor();

  // Watches `file`, taking its current modification time as the one seen.
  void fileModification(const std::string& file);
  // True when the time differs from the one accepted last, or once it has
  // differed since the last reset().
  bool changed();
  // Forgets the change and accepts the time read by the last changed().
  void reset();

 private:
  Sensor(const Sensor&);
  Sensor& operator=(const Sensor&);

  // The file's modification time in whole seconds, 0 when it cannot be read.
  int64_t getModification();

  bool _changed;
  std::string _file;
  int64_t _was;
  int64_t _is;
};

#endif
