// A substitution "/from/to/" with an optional "g", applied to a task's
// description and annotations by the commands that modify tasks.
#ifndef PLOVIK_SUBST_H
#define PLOVIK_SUBST_H

#include <string>
#include <vector>

class Att;

class Subst {
 public:
  Subst();
  // Then parse(input).
  explicit Subst(const std::string& input);
  Subst(const Subst&) = default;
  Subst& operator=(const Subst&) = default;

  // True for "/", a text without "/", "/", a text without "/", "/"; what
  // follows is not looked at.  Stores nothing.
  static bool valid(const std::string& input);

  // Reads "/from/to/" and an optional "g"; throws a message text for a
  // malformed one, an empty from text or anything after it.
  void parse(const std::string& input);

  // Replaces the first occurrence of mFrom (in the description, else in the
  // first annotation holding one), or with "g" every occurrence in both.
  // Honours `search.case.sensitive`.  Throws the loop guard's message after
  // the 1001st replacement, keeping the replacements made.
  void apply(std::string& description, std::vector<Att>& annotations) const;

  // Empty texts, not global.
  void clear();

  std::string mFrom;
  std::string mTo;
  bool mGlobal;
};

#endif
