// Every setting of the system as a key and a value text.
//
// A store is filled in layers: the built-in default text, then the rc file
// with the files it includes, then the command line's overrides through
// set().  Values are plain text, read as numbers or truth values only when
// asked.  Loading throws its failures as message texts.
#ifndef PLOVIK_CONFIG_H
#define PLOVIK_CONFIG_H

#include <map>
#include <string>
#include <vector>

#include "File.h"

class Config : public std::map<std::string, std::string> {
 public:
  Config();
  // The defaults, then load(file, 1).
  explicit Config(const std::string& file);
  ~Config();
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  // Reads one configuration file ("~" expanded) at nesting level `nest`, the
  // rc file being level 1; level 1 applies the defaults first and remembers
  // the file in original_file.  A missing or empty file adds nothing.
  void load(const std::string& file, int nest = 1);
  // Applies configuration text line by line; throws on a malformed line or a
  // bad include, keeping the entries set before it.
  void parse(const std::string& input, int nest = 1);
  void setDefaults();
  // Removes every entry; original_file stays.
  void clear();

  // The value; a missing key is added with the value "".
  std::string get(const std::string& key);
  // These give 0 or false for a missing key and do not add it.
  int getInteger(const std::string& key);
  double getReal(const std::string& key);
  bool getBoolean(const std::string& key);

  void set(const std::string& key, const std::string& value);
  void set(const std::string& key, int value);
  void set(const std::string& key, double value);

  // Appends every key in ascending order; `items` is not cleared.
  void all(std::vector<std::string>& items) const;

  // Writes a sample rc file naming the data directory `data`; throws
  // "Could not write to '...'." when it cannot.
  void createDefaultRC(const std::string& rc, const std::string& data);
  // Makes the data directory, private to its owner, unless something of
  // that name exists.
  void createDefaultData(const std::string& data);

  // Reports for the show command; see the .cpp for their texts.
  std::string checkForDeprecatedColor();
  std::string checkForDeprecatedColumns();

  // The rc file that the first-level load read, expanded.
  File original_file;

  // The built-in default configuration, in rc-file syntax.
  static const std::string defaults;
};

#endif
