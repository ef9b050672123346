// Every setting of the system as a key and a value text.
#ifndef PLOVIK_CONFIG_H
#define PLOVIK_CONFIG_H

#include <map>
#include <string>

class Config : public std::map<std::string, std::string> {
 public:
  Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  std::string get(const std::string& key);
  bool getBoolean(const std::string& key);
  int getInteger(const std::string& key);
  void set(const std::string& key, const std::string& value);
};

#endif
