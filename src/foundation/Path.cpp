/*
 * Replaces a home-directory mark once, at construction, and answers later questions from the
 * stored text. The name parts are cut from that text without touching the disk, while the access
 * tests ask the system afresh on each call. expand() does the replacing and returns text it cannot
 * resolve as it was; glob() hands its pattern to the system instead.
 */
#include "Path.h"

#include <glob.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

Path::Path() = default;

Path::Path(const Path& other) = default;

Path::Path(const std::string& in) : data(expand(in)) {}

Path& Path::operator=(const Path& other) = default;

Path::~Path() = default;

Path::operator std::string() const { return data; }

std::string Path::name() const {
  auto slash = data.rfind('/');
  return slash == std::string::npos ? data : data.substr(slash + 1);
}

std::string Path::parent() const {
  auto slash = data.rfind('/');
  return slash == std::string::npos ? "" : data.substr(0, slash);
}

std::string Path::extension() const {
  auto dot = data.rfind('.');
  return dot == std::string::npos ? "" : data.substr(dot + 1);
}

bool Path::exists() const { return access(data.c_str(), F_OK) == 0; }

bool Path::is_directory() const {
  struct stat s;
  // S_ISDIR may read s only after stat succeeds, since a failed call leaves it unset.
  return stat(data.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool Path::is_absolute() const { return !data.empty() && data[0] == '/'; }

bool Path::readable() const { return access(data.c_str(), R_OK) == 0; }

bool Path::writable() const { return access(data.c_str(), W_OK) == 0; }

bool Path::executable() const { return access(data.c_str(), X_OK) == 0; }

std::string Path::expand(const std::string& in) {
  auto tilde = in.find('~');
  if (tilde == std::string::npos) return in;

  std::string copy = in;
  // Only a text that is "~" and nothing else does without a slash; "a~" falls through and comes
  // back unchanged.
  bool alone = in == "~";
  if (alone || (tilde + 1 < in.size() && in[tilde + 1] == '/')) {
    // The real user, as the password database has it: $HOME could point
    // anyone's data anywhere.
    struct passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir) copy.replace(tilde, 1, pw->pw_dir);
    return copy;
  }

  auto slash = in.find('/', tilde);
  if (slash == std::string::npos) return in;
  // For "/tmp/~ann/y" tilde is 5 and slash 9: the name is the 3 characters from 6, and the replace
  // below removes 4, keeping the slash.
  std::string user = in.substr(tilde + 1, slash - tilde - 1);
  struct passwd* pw = getpwnam(user.c_str());
  if (pw && pw->pw_dir) copy.replace(tilde, slash - tilde, pw->pw_dir);
  return copy;
}

std::vector<std::string> Path::glob(const std::string& pattern) {
  std::vector<std::string> results;
  // Zeroed so that globfree finds valid fields however glob ends.
  glob_t g = {};
  if (::glob(pattern.c_str(), GLOB_TILDE | GLOB_BRACE | GLOB_ERR, nullptr, &g) == 0)
    for (size_t i = 0; i < g.gl_pathc; ++i) results.push_back(g.gl_pathv[i]);
  // glob may have allocated even when it reports no match or an error.
  globfree(&g);
  return results;
}
