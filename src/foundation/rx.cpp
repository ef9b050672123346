// Implementation details: each call compiles its pattern, matches once and
// frees it again; the guard below frees it on every path, a thrown error
// included.
#include "rx.h"

#include <regex.h>

namespace {

// The whole match and seven groups.
const size_t kSlots = 8;

std::string errorText(int code, const regex_t* rx) {
  char buffer[256];
  regerror(code, rx, buffer, sizeof buffer);
  return buffer;
}

class Compiled {
 public:
  Compiled(const std::string& pattern, bool caseSensitive, bool groups) {
    int flags = REG_EXTENDED | REG_NEWLINE;
    if (!caseSensitive) flags |= REG_ICASE;
    if (!groups) flags |= REG_NOSUB;
    const int code = regcomp(&mRx, pattern.c_str(), flags);
    if (code != 0) throw errorText(code, &mRx);
  }
  ~Compiled() { regfree(&mRx); }
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;

  // The number of groups reported, at most the seven that fit the slots.
  size_t groups() const { return mRx.re_nsub < kSlots ? mRx.re_nsub : kSlots - 1; }

  bool match(const std::string& in, regmatch_t* slots, size_t count) {
    const int code = regexec(&mRx, in.c_str(), count, slots, 0);
    if (code == 0) return true;
    if (code == REG_NOMATCH) return false;
    throw errorText(code, &mRx);
  }

 private:
  regex_t mRx;
};

}  // namespace

bool regexMatch(const std::string& in, const std::string& pattern, bool caseSensitive) {
  Compiled rx(pattern, caseSensitive, false);
  return rx.match(in, nullptr, 0);
}

bool regexMatch(std::vector<int>& start, std::vector<int>& end, const std::string& in,
                const std::string& pattern, bool caseSensitive) {
  Compiled rx(pattern, caseSensitive, true);
  regmatch_t slots[kSlots];
  if (!rx.match(in, slots, kSlots)) return false;
  for (size_t i = 1; i <= rx.groups(); ++i) {
    start.push_back(static_cast<int>(slots[i].rm_so));
    end.push_back(static_cast<int>(slots[i].rm_eo));
  }
  return true;
}

bool regexMatch(std::vector<std::string>& out, const std::string& in,
                const std::string& pattern, bool caseSensitive) {
  Compiled rx(pattern, caseSensitive, true);
  regmatch_t slots[kSlots];
  if (!rx.match(in, slots, kSlots)) return false;
  for (size_t i = 1; i <= rx.groups(); ++i) {
    if (slots[i].rm_so < 0)
      out.push_back(std::string());
    else
      out.push_back(in.substr(slots[i].rm_so, slots[i].rm_eo - slots[i].rm_so));
  }
  return true;
}
