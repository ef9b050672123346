/*
 * Reads a "/from/to/" text into two strings and a flag, then edits a description and annotations
 * in place. Parsing checks for three slashes first, which lets the cutting that follows rely on
 * finding them. Applying has two paths: without the flag it returns at the first hit, and with it
 * every text is rewritten under a limit on the number of changes.
 */
#include "Subst.h"

#include "Ambient.h"
#include "Att.h"
#include "text.h"

namespace {

// Loop protection: a substitution stops after this many changes in the
// description, and again in the annotations together.
const int kMaxReplacements = 1000;

[[noreturn]] void tooManyChanges() {
  throw std::string(
      "Terminated substitution because more than a thousand changes were made - infinite loop "
      "protection.");
}

// Replaces every occurrence of `from` in `text`, each search starting just
// behind the previous replacement.  `count` runs across calls.
void replaceAll(std::string& text, const std::string& from, const std::string& to,
                bool sensitive, int& count) {
  std::string::size_type pos = find(text, from, 0, sensitive);
  while (pos != std::string::npos) {
    text.replace(pos, from.size(), to);
    // The change is already in the text when it is counted, so 1000 changes pass and the 1001st is
    // made and then throws.
    if (++count > kMaxReplacements) tooManyChanges();
    // Skipping the inserted text keeps a replacement that contains the searched text finite: "a"
    // to "aa" turns "a-a-a" into "aa-aa-aa".
    pos = find(text, from, pos + to.size(), sensitive);
  }
}

}  // namespace

Subst::Subst() : mGlobal(false) {}

Subst::Subst(const std::string& input) : mGlobal(false) { parse(input); }

bool Subst::valid(const std::string& input) {
  if (input.empty() || input[0] != '/') return false;
  const std::string::size_type middle = input.find('/', 1);
  if (middle == std::string::npos) return false;
  return input.find('/', middle + 1) != std::string::npos;
}

void Subst::parse(const std::string& input) {
  if (!valid(input)) throw messages().get(114, "Malformed substitution.");
  const std::string::size_type middle = input.find('/', 1);
  const std::string::size_type last = input.find('/', middle + 1);
  // For "/milk/bread/" middle is 5 and last is 11, so this takes 4 characters from position 1 and
  // the next line takes 5 from position 6.
  mFrom = input.substr(1, middle - 1);
  mTo = input.substr(middle + 1, last - middle - 1);

  std::string::size_type rest = last + 1;
  mGlobal = rest < input.size() && input[rest] == 'g';
  if (mGlobal) ++rest;

  if (mFrom.empty()) throw messages().get(112, "Cannot substitute an empty string.");
  // Only a "g" directly behind the third slash has moved rest on, so "/a/b/gx" stops here at "x"
  // and "/a/b/c/" at "c".
  if (rest < input.size())
    throw messages().get(113, "Unrecognized character(s) at end of substitution.");
}

void Subst::apply(std::string& description, std::vector<Att>& annotations) const {
  if (mFrom.empty()) return;
  const bool sensitive = settings().getBoolean("search.case.sensitive");

  if (!mGlobal) {
    std::string::size_type pos = find(description, mFrom, 0, sensitive);
    if (pos != std::string::npos) {
      description.replace(pos, mFrom.size(), mTo);
      return;
    }
    for (auto& annotation : annotations) {
      std::string value = annotation.value();
      pos = find(value, mFrom, 0, sensitive);
      if (pos != std::string::npos) {
        value.replace(pos, mFrom.size(), mTo);
        // value is a copy, so the change reaches the annotation only through this call.
        annotation.value(value);
        return;
      }
    }
    return;
  }

  int count = 0;
  replaceAll(description, mFrom, mTo, sensitive, count);

  count = 0;
  for (auto& annotation : annotations) {
    std::string value = annotation.value();
    try {
      replaceAll(value, mFrom, mTo, sensitive, count);
    } catch (...) {
      // The description is edited through its reference and needs no such step, but here the
      // changes are still in the local copy.
      annotation.value(value);  // keep what was replaced before the guard
      throw;
    }
    annotation.value(value);
  }
}

void Subst::clear() {
  mFrom.clear();
  mTo.clear();
  mGlobal = false;
}
