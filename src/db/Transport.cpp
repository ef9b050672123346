// Transport: the URI parser and the one place that starts the copy program.
#include "Transport.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "TransportSSH.h"

Transport::Transport(const std::string& uri) { parseUri(uri); }

Transport::Transport(const std::string& host, const std::string& path, const std::string& user,
                     const std::string& port)
    : host(host), path(path), port(port), user(user) {}

Transport::~Transport() = default;

Transport* Transport::getTransport(const std::string& uri) {
  if (uri.compare(0, 6, "ssh://") == 0) return new TransportSSH(uri);
  return nullptr;
}

void Transport::parseUri(std::string uri) {
  user.clear();
  port.clear();

  std::string::size_type scheme = uri.find("://");
  if (scheme != std::string::npos) uri = uri.substr(scheme + 3);

  std::string::size_type slash = uri.find('/');
  if (slash == std::string::npos) throw std::string("Could not parse \"" + uri + "\"");

  host = uri.substr(0, slash);
  path = uri.substr(slash + 1);

  std::string::size_type at = host.find('@');
  if (at != std::string::npos) {
    user = host.substr(0, at);
    host = host.substr(at + 1);
  }

  std::string::size_type colon = host.find(':');
  if (colon != std::string::npos) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
}

// The only caller of fork and execvp.  The argument list goes to the program
// as it is: no shell splits or interprets it.
int Transport::execute() {
  if (executable.empty()) return -1;

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // What we printed so far comes before what the program prints.
  std::cout.flush();
  fflush(stdout);

  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // plovik itself ignores SIGXFSZ; the program gets the usual action.
    signal(SIGXFSZ, SIG_DFL);
    execvp(argv[0], argv.data());
    // _exit, not exit: exit would flush the parent's copied stdio buffers
    // and run its atexit handlers a second time.
    _exit(127);
  }

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}
