// The secure-copy transport.
#include "TransportSSH.h"

#include "Path.h"

namespace {

bool hasPattern(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// A name that scp would read as an option, or that holds characters no host
// or user name has.
bool unsafeName(const std::string& name) {
  if (!name.empty() && name[0] == '-') return true;
  for (unsigned char c : name)
    if (c <= ' ' || c == 0x7f) return true;
  return false;
}

// Cuts `text` after its last "/" ("" without one); a text ending in "/"
// stays as it is.
std::string directoryPart(const std::string& text) {
  std::string::size_type slash = text.rfind('/');
  return slash == std::string::npos ? "" : text.substr(0, slash + 1);
}

}  // namespace

TransportSSH::TransportSSH(const std::string& uri) : Transport(uri) { executable = "scp"; }

TransportSSH::TransportSSH(const std::string& host, const std::string& path,
                           const std::string& user, const std::string& port)
    : Transport(host, path, user, port) {
  executable = "scp";
}

void TransportSSH::checkRemote() const {
  if (host.empty()) throw std::string("Hostname is empty");
  if (unsafeName(host))
    throw std::string("The host name '" + host +
                      "' is not valid: it may not begin with '-' or hold blanks or control "
                      "characters.");
  if (unsafeName(user))
    throw std::string("The user name '" + user +
                      "' is not valid: it may not begin with '-' or hold blanks or control "
                      "characters.");
}

std::string TransportSSH::remoteName() const {
  return (user.empty() ? "" : user + "@") + host + ":" + path;
}

int TransportSSH::recv(std::string target) {
  checkRemote();

  // Several remote files go into the directory of the target.
  if (hasPattern(path)) target = directoryPart(target);

  if (!port.empty()) {
    arguments.push_back("-P");
    arguments.push_back(port);
  }
  arguments.push_back("--");
  arguments.push_back(remoteName());
  arguments.push_back(target);

  if (execute() != 0) throw std::string("Failed to run scp!");
  return 0;
}

int TransportSSH::send(const std::string& source) {
  checkRemote();

  // Several local files keep their names in the remote directory.  The last
  // part of the path names that directory ("sync" is "sync/"), unless it
  // names an undo log, as merge's push back to the log it merged does: then
  // the files go beside it.
  if (hasPattern(source) || source.find(' ') != std::string::npos) {
    if (!path.empty() && path.back() != '/') {
      std::string last = path.substr(path.rfind('/') + 1);
      if (last.find("undo.data") != std::string::npos)
        path = directoryPart(path);
      else
        path += '/';
    }
  }

  if (!port.empty()) {
    arguments.push_back("-P");
    arguments.push_back(port);
  }
  arguments.push_back("--");
  if (hasPattern(source)) {
    std::vector<std::string> files = Path::glob(source);
    if (files.empty()) throw std::string("No local files match '" + source + "'.");
    arguments.insert(arguments.end(), files.begin(), files.end());
  } else {
    arguments.push_back(source);
  }
  arguments.push_back(remoteName());

  if (execute() != 0) throw std::string("Failed to run scp!");
  return 0;
}
