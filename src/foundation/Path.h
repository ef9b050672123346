// A file-system name, held after home-directory expansion, with access tests.
//
// Nothing here throws: every failure is a false result, an empty text or an
// empty list, and the caller words its own message.
#ifndef PLOVIK_PATH_H
#define PLOVIK_PATH_H

#include <string>
#include <vector>

class Path {
 public:
  Path();
  Path(const Path& other);
  // Holds expand(in).
  Path(const std::string& in);
  Path& operator=(const Path& other);
  virtual ~Path();

  operator std::string() const;

  // The part after the last "/" ("" for '/a/b/'); all of `data` without "/".
  std::string name() const;
  // The part before the last "/"; "" without one (so '/a' gives "").
  std::string parent() const;
  // The part after the last "." anywhere in the path; "" without one.
  std::string extension() const;
  bool exists() const;
  bool is_directory() const;
  bool is_absolute() const;
  bool readable() const;
  bool writable() const;
  bool executable() const;

  // Replaces the first "~" by the real user's home directory ("~" alone or
  // "~/...") or by a named user's ("~name/..."), both from the password
  // database, never the environment.  An unknown user, or a "~name" with no
  // "/" after it, leaves the text unchanged.
  static std::string expand(const std::string& in);
  // The names matching a shell pattern ("~" and braces allowed), in the
  // order glob(3) gives them; empty when nothing matches or on error.
  static std::vector<std::string> glob(const std::string& pattern);

  std::string data;
};

#endif
