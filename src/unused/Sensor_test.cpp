#include "Sensor.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include "testutil.h"

namespace {

// Sets the file's modification time to `seconds` exactly, so that the tests
// need not wait for the clock.
void touch(const std::string& path, long seconds) {
  struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(0, utimes(path.c_str(), times)) << path;
}

TEST(SensorTest, ChangeIsReportedUntilReset) {
  ScopedTempDir dir;
  std::string file = dir.file("watched");
  writeTextFile(file, "x");
  touch(file, 1000000);

  Sensor sensor;
  sensor.fileModification(file);
  EXPECT_FALSE(sensor.changed());

  touch(file, 1000060);
  EXPECT_TRUE(sensor.changed());
  // Back to the accepted time: the change is still remembered.
  touch(file, 1000000);
  EXPECT_TRUE(sensor.changed());

  sensor.reset();
  EXPECT_FALSE(sensor.changed());
  touch(file, 1000120);
  EXPECT_TRUE(sensor.changed());
  sensor.reset();
  EXPECT_FALSE(sensor.changed());
}

TEST(SensorTest, MissingFileReadsAsTimeZero) {
  ScopedTempDir dir;
  std::string file = dir.file("later");

  Sensor sensor;
  sensor.fileModification(file);
  EXPECT_FALSE(sensor.changed());

  writeTextFile(file, "x");
  EXPECT_TRUE(sensor.changed());
  sensor.reset();
  EXPECT_FALSE(sensor.changed());

  ASSERT_EQ(0, unlink(file.c_str()));
  EXPECT_TRUE(sensor.changed());
}

TEST(SensorTest, ResetBeforeAnyReadingAcceptsTimeZero) {
  ScopedTempDir dir;
  std::string file = dir.file("watched");
  writeTextFile(file, "x");

  Sensor sensor;
  sensor.fileModification(file);
  sensor.reset();
  EXPECT_TRUE(sensor.changed());
}

}  // namespace
