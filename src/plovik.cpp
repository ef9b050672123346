// The entry point of plovik: start up from the command line, run the one
// command, end with its status.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Context.h"
#include "heap.h"

Context context;

int main(int argc, char** argv) {
  preferHugePages();

  // Under a file-size limit a write past it must fail with EFBIG, so that
  // the database takes the change back and says so; the default action of
  // SIGXFSZ would end the process in the middle of the write instead.
  signal(SIGXFSZ, SIG_IGN);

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
