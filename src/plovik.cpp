// The entry point of plovik: start up from the command line, run the one
// command, end with its status.
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Context.h"

Context context;

namespace {

// Identifiers are drawn from random(): two processes started in the same
// second must not draw the same ones, so the clock alone is no seed.
void seedRandom() {
  struct timeval now;
  gettimeofday(&now, nullptr);
  unsigned seed = static_cast<unsigned>(now.tv_sec) ^ (static_cast<unsigned>(now.tv_usec) << 11) ^
                  (static_cast<unsigned>(getpid()) << 16);

  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    unsigned noise = 0;
    if (read(fd, &noise, sizeof noise) == static_cast<ssize_t>(sizeof noise)) seed ^= noise;
    close(fd);
  }
  srandom(seed);
}

}  // namespace

int main(int argc, char** argv) {
  // Under a file-size limit a write past it must fail with EFBIG, so that
  // the database takes the change back and says so; the default action of
  // SIGXFSZ would end the process in the middle of the write instead.
  signal(SIGXFSZ, SIG_IGN);
  seedRandom();

  try {
    context.initialize(argc, argv);
  } catch (const std::string& error) {
    std::cout << error << std::endl;
    return 2;
  } catch (...) {
    std::cout << context.stringtable.get(100, "Unknown error.") << std::endl;
    return 3;
  }

  const int status = context.run();

  // Every write of the run is complete by now: the database writes and syncs
  // its files itself and its lock is released before run returns.  What is
  // left is the teardown of every loaded task, which costs as much as a
  // tenth of a report; the kernel frees the memory at once instead.
  context.tdb.unlock();
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
  fflush(nullptr);
  _exit(status);
}
