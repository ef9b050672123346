// Filtering runs over every task of every report, so a term's own value is
// read once, when the filter is first used, into a Term: its modifier as an
// enumerator, its type, and its value as a date, a day, a number of seconds
// or a priority rank.  Only the task's value is read per task.
#include "Filter.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <strings.h>

#include "Ambient.h"
#include "Date.h"
#include "Duration.h"
#include "Record.h"
#include "Sequence.h"
#include "Task.h"
#include "auto.h"
#include "main.h"
#include "text.h"
#include "util.h"

namespace {

enum class Mod {
  kNone, kHas, kHasnt, kIs, kIsnt, kAny, kEmpty, kStartsWith, kEndsWith, kWord, kNoWord,
  kBelow, kAbove
};

enum class Type { kText, kDate, kDuration, kNumber, kPriority };

// The 21 modifier names in their table order, with the test each stands for.
const struct {
  const char* name;
  Mod mod;
} kModifiers[] = {
    {"before", Mod::kBelow},     {"under", Mod::kBelow},    {"below", Mod::kBelow},
    {"after", Mod::kAbove},      {"over", Mod::kAbove},     {"above", Mod::kAbove},
    {"none", Mod::kEmpty},       {"any", Mod::kAny},        {"is", Mod::kIs},
    {"equals", Mod::kIs},        {"isnt", Mod::kIsnt},      {"not", Mod::kIsnt},
    {"has", Mod::kHas},          {"contains", Mod::kHas},   {"hasnt", Mod::kHasnt},
    {"startswith", Mod::kStartsWith}, {"left", Mod::kStartsWith},
    {"endswith", Mod::kEndsWith}, {"right", Mod::kEndsWith},
    {"word", Mod::kWord},        {"noword", Mod::kNoWord},
};

Mod modFor(const std::string& name) {
  for (const auto& m : kModifiers)
    if (name == m.name) return m.mod;
  return Mod::kNone;
}

Type typeFor(const std::string& name) {
  const std::string type = Att::type(name);
  if (type == "date") return Type::kDate;
  if (type == "duration") return Type::kDuration;
  if (type == "number") return Type::kNumber;
  if (type == "priority") return Type::kPriority;
  return Type::kText;
}

bool isAnnotationName(const std::string& name) {
  return name.size() > 11 && name.compare(0, 11, "annotation_") == 0;
}

// The leading decimal digits of a text as a number (0 when there are none),
// saturating rather than overflowing.
long long leadingNumber(const std::string& text, bool* any = nullptr) {
  long long value = 0;
  std::string::size_type i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value > (LLONG_MAX - 9) / 10 ? LLONG_MAX : value * 10 + (text[i] - '0');
  if (any) *any = i > 0;
  return value;
}

// A recurrence value in signed seconds: "weekly" is 604,800; a text that no
// duration word fits counts by its digits ("86400"), and 0 without any.
long long durationSeconds(const std::string& text) {
  if (Duration::valid(text)) {
    try {
      const Duration d(text);
      const long long secs = static_cast<time_t>(d);
      return d.negative() ? -secs : secs;
    } catch (const std::string&) {
      // "0d" names a unit but no span: fall back to the digits.
    }
  }
  return leadingNumber(text);
}

int priorityRank(const std::string& value) {
  if (value == "L") return 1;
  if (value == "M") return 2;
  if (value == "H") return 3;
  return 0;
}

// F read as a date: epoch seconds, a relative word or a `dateformat` date.
bool readDate(const std::string& text, const std::string& format, time_t& epoch) {
  if (text.empty()) return false;
  try {
    epoch = Date(text, format).toEpoch();
    return true;
  } catch (const std::string&) {
    return false;
  }
}

// One filter term, with its value read for its type.
struct Term {
  std::string name;
  std::string value;
  Mod mod = Mod::kNone;
  Type type = Type::kText;
  bool skip = false;         // annotation terms take no part
  bool description = false;  // also looks at the annotations
  bool negative = false;

  bool dateValid = false;    // F read as a date
  time_t date = 0;
  time_t dayStart = 0;       // [dayStart, dayEnd): F's local calendar day
  time_t dayEnd = 0;
  long long number = 0;      // durations in signed seconds, numbers
  int rank = 0;              // priorities
};

Term compileTerm(const Att& att, const std::string& dateformat) {
  Term t;
  t.name = att.name();
  t.value = att.value();
  t.mod = modFor(att.mod());
  t.type = typeFor(t.name);
  t.skip = isAnnotationName(t.name);
  t.description = t.name == "description";
  t.negative = Att::modType(att.mod()) == "negative";

  switch (t.type) {
    case Type::kDate:
      t.dateValid = readDate(t.value, dateformat, t.date);
      if (t.dateValid) {
        const Date day(t.date);
        t.dayStart = Date(day.month(), day.day(), day.year()).toEpoch();
        // 26 hours on from midnight is always within the next day, however
        // daylight saving shifts it.
        const Date next(t.dayStart + 26 * 3600);
        t.dayEnd = Date(next.month(), next.day(), next.year()).toEpoch();
      }
      break;
    case Type::kDuration:
      t.number = durationSeconds(t.value);
      break;
    case Type::kNumber:
      t.number = leadingNumber(t.value);
      break;
    case Type::kPriority:
      t.rank = priorityRank(t.value);
      break;
    case Type::kText:
      break;
  }
  return t;
}

bool startsWith(const std::string& text, const std::string& prefix, bool sensitive) {
  if (text.size() < prefix.size()) return false;
  return sensitive ? text.compare(0, prefix.size(), prefix) == 0
                   : strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix, bool sensitive) {
  if (text.size() < suffix.size()) return false;
  const std::string::size_type from = text.size() - suffix.size();
  return sensitive ? text.compare(from, suffix.size(), suffix) == 0
                   : strncasecmp(text.data() + from, suffix.data(), suffix.size()) == 0;
}

// True when some occurrence of `word` in `text` stands as a whole word.
// Every occurrence is tried: "home" is a word of "homework,home".
bool hasWord(const std::string& text, const std::string& word, bool sensitive) {
  if (word.empty()) return false;
  for (std::string::size_type pos = find(text, word, 0, sensitive); pos != std::string::npos;
       pos = find(text, word, pos + 1, sensitive))
    if (isWordStart(text, pos) && isWordEnd(text, pos + word.size() - 1)) return true;
  return false;
}

// The six comparison modifiers: is T below F (or, with `above`, above it)
// by the type's order?
bool compareByType(const Term& t, const std::string& value, bool above) {
  switch (t.type) {
    case Type::kDate: {
      if (!t.dateValid) return false;
      if (!above && value.empty()) return false;
      const time_t epoch = static_cast<time_t>(leadingNumber(value));
      return above ? epoch > t.date : epoch < t.date;
    }
    case Type::kDuration: {
      const long long secs = durationSeconds(value);
      return above ? secs > t.number : secs < t.number;
    }
    case Type::kNumber: {
      const long long number = leadingNumber(value);
      return above ? number > t.number : number < t.number;
    }
    case Type::kPriority: {
      const int rank = priorityRank(value);
      return above ? rank > t.rank : rank < t.rank;
    }
    case Type::kText:
      break;
  }
  return above ? value > t.value : value < t.value;
}

// A date term without a modifier: an empty F asks for tasks without the
// date ("due:"); otherwise T must fall on F's day.
bool sameDay(const Term& t, const std::string& value) {
  if (t.value.empty()) return value.empty();
  if (value.empty() || !t.dateValid) return false;
  bool any = false;
  const time_t epoch = static_cast<time_t>(leadingNumber(value, &any));
  return any && epoch >= t.dayStart && epoch < t.dayEnd;
}

// The setting search.case.sensitive, read when a test first needs it: a
// report filters every task, and most tests never do.
class CaseSwitch {
 public:
  bool sensitive() const {
    if (mState < 0) mState = settings().getBoolean("search.case.sensitive") ? 1 : 0;
    return mState == 1;
  }

 private:
  mutable int mState = -1;
};

// Equal texts, and texts that differ in more than case, give the same answer
// whatever the switch says: only texts that differ in case alone read it.
bool sameText(const std::string& left, const std::string& right, const CaseSwitch& cases) {
  if (left == right) return true;
  if (!compare(left, right, false)) return false;
  return !cases.sensitive();
}

bool matchTerm(const Term& t, const std::string& value, const CaseSwitch& cases) {
  switch (t.mod) {
    case Mod::kNone:
      if (t.type == Type::kDate) return sameDay(t, value);
      return sameText(t.value, value, cases);
    case Mod::kHas:
      return find(value, t.value, cases.sensitive()) != std::string::npos;
    case Mod::kHasnt:
      return find(value, t.value, cases.sensitive()) == std::string::npos;
    case Mod::kIs:
      return sameText(t.value, value, cases);
    case Mod::kIsnt:
      return !sameText(t.value, value, cases);
    case Mod::kAny:
      return !value.empty();
    case Mod::kEmpty:
      return value.empty();
    case Mod::kStartsWith:
      return startsWith(value, t.value, cases.sensitive());
    case Mod::kEndsWith:
      return endsWith(value, t.value, cases.sensitive());
    case Mod::kWord:
      return hasWord(value, t.value, cases.sensitive());
    case Mod::kNoWord:
      // Case-sensitive whatever the switch says.
      return !hasWord(value, t.value, true);
    case Mod::kBelow:
      return compareByType(t, value, false);
    case Mod::kAbove:
      return compareByType(t, value, true);
  }
  return false;
}

const std::string kEmpty;

// A term on "description" looks at the description and every annotation:
// a positive term needs one of them to accept, a negative one all of them.
bool passDescription(const Term& t, const Record& record, const CaseSwitch& sensitive) {
  const auto description = record.find("description");
  if (description == record.end()) return matchTerm(t, kEmpty, sensitive);

  bool anyAccepted = matchTerm(t, description->second.value(), sensitive);
  bool anyRefused = !anyAccepted;
  for (auto it = record.lower_bound("annotation_");
       it != record.end() && it->first.compare(0, 11, "annotation_") == 0; ++it) {
    if (!isAnnotationName(it->first)) continue;
    if (matchTerm(t, it->second.value(), sensitive))
      anyAccepted = true;
    else
      anyRefused = true;
  }
  return t.negative ? !anyRefused : anyAccepted;
}

bool passTerm(const Term& t, const Record& record, const CaseSwitch& sensitive) {
  if (t.skip) return true;
  if (t.description) return passDescription(t, record, sensitive);
  const auto it = record.find(t.name);
  return matchTerm(t, it == record.end() ? kEmpty : it->second.value(), sensitive);
}

std::string dateFormat() { return settings().get("dateformat"); }

// The same, without a copy, for the test of every task.
const std::string& dateFormatText() {
  Config& config = settings();
  const auto it = config.find("dateformat");
  return it != config.end() ? it->second : config["dateformat"];
}

Filter::WriteCommandTest gIsWriteCommand = nullptr;

}  // namespace

// The terms as read for one state of the filter.  Relative dates ("now",
// "today") are read afresh at least once a second, so that a long-lived
// filter (the shell runs many commands) never goes stale.
struct Filter::Compiled {
  std::vector<Att> source;
  std::string dateformat;
  time_t readAt = 0;
  std::vector<Term> terms;

  bool fits(const std::vector<Att>& atts, const std::string& format, time_t now) const {
    return readAt == now && dateformat == format && source == atts;
  }
};

bool Filter::pass(const Record& record) const {
  const std::string& format = dateFormatText();
  const time_t now = time(nullptr);
  if (!mCompiled || !mCompiled->fits(*this, format, now)) {
    auto compiled = std::make_shared<Compiled>();
    compiled->source = *this;
    compiled->dateformat = format;
    compiled->readAt = now;
    for (const auto& att : *this) compiled->terms.push_back(compileTerm(att, format));
    mCompiled = compiled;
  }

  const CaseSwitch cases;
  for (const auto& term : mCompiled->terms)
    if (!passTerm(term, record, cases)) return false;
  return true;
}

namespace {

const Task& taskOf(const Task& task) { return task; }
const Task& taskOf(const Task* task) { return *task; }

// The sequence's tasks of `tasks`, tasks or pointers to them, in task order.
template <class Item>
void keepSequence(std::vector<Item>& tasks, const Sequence& sequence) {
  std::vector<Item> kept;
  std::vector<int> keptIds;
  for (const auto& task : tasks)
    for (int id : sequence)
      if (id == taskOf(task).id) {
        kept.push_back(task);
        keptIds.push_back(id);
      }

  Filter::checkSequence(keptIds, sequence);
  tasks.swap(kept);
}

}  // namespace

void Filter::applySequence(std::vector<Task>& tasks, const Sequence& sequence) {
  keepSequence(tasks, sequence);
}

void Filter::applySequence(std::vector<const Task*>& tasks, const Sequence& sequence) {
  keepSequence(tasks, sequence);
}

void Filter::checkSequence(const std::vector<int>& kept, const Sequence& sequence) {
  if (kept.size() == sequence.size()) return;

  std::vector<int> keptOnly;
  std::vector<int> missing;
  listDiff(kept, static_cast<const std::vector<int>&>(sequence), keptOnly, missing);

  if (!keptOnly.empty())
    throw std::string("Sequence filtering error - please report this error to ") +
        PACKAGE_BUGREPORT + ".";

  if (!missing.empty()) {
    std::string message = missing.size() > 1 ? "Tasks" : "Task";
    for (int id : missing) message += " " + std::to_string(id);
    throw message + " not found.";
  }
}

Filter::WriteCommandTest Filter::setWriteCommandTest(WriteCommandTest test) {
  const WriteCommandTest previous = gIsWriteCommand;
  gIsWriteCommand = test;
  return previous;
}

bool Filter::isWriteCommand() { return gIsWriteCommand && gIsWriteCommand(); }

bool Att::match(const Att& other) const {
  return matchTerm(compileTerm(*this, dateFormat()), other.value(), CaseSwitch());
}

namespace {

std::string candidates(std::vector<std::string> matches) {
  std::sort(matches.begin(), matches.end());
  std::string joined;
  join(joined, ", ", matches);
  return joined;
}

// True for decimal digits whose value an int holds.
bool fitsInt(const std::string& digits) {
  long long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > INT_MAX) return false;
  }
  return true;
}

}  // namespace

// due, until, wait: a duration counts from now ("due:3d", "wait:-1w"); any
// other value is a date in `dateformat`, stored as its epoch seconds.
void Att::normaliseDate(std::string& value) {
  try {
    const Duration d(value);
    const time_t span = static_cast<time_t>(d);
    const time_t now = Date().toEpoch();
    value = std::to_string(d.negative() ? now - span : now + span);
    return;
  } catch (const std::string&) {
    // Not a duration: read it as a date below.
  }
  value = Date(value, dateFormat()).toEpochString();
}

bool Att::validNameValue(std::string& name, std::string& mod, std::string& value) {
  std::vector<std::string> names;
  allNames(names);
  std::vector<std::string> matches;
  autoComplete(name, names, matches);
  if (matches.empty()) return false;
  if (matches.size() > 1)
    throw "Ambiguous attribute '" + name + "' - could be either of " + candidates(matches) + ".";
  name = matches[0];

  if (!mod.empty()) {
    std::vector<std::string> modifiers;
    for (const auto& m : kModifiers) modifiers.push_back(m.name);
    autoComplete(mod, modifiers, matches);
    if (matches.empty()) throw "Unrecognized modifier '" + mod + "'.";
    if (matches.size() > 1)
      throw "Ambiguous modifier '" + mod + "' - could be either of " + candidates(matches) + ".";
    mod = matches[0];
  }

  if (Filter::isWriteCommand() && !validModifiableName(name))
    throw "\"" + name + "\" is not an attribute you may modify directly.";

  if (name == "project") {
    if (!noSpaces(value)) throw "The '" + name + "' attribute may not contain spaces.";
  } else if (name == "priority") {
    if (!value.empty()) {
      value = upperCase(value);
      if (value != "H" && value != "M" && value != "L")
        throw "\"" + value + "\" is not a valid priority.  Use H, M, L or leave blank.";
    }
  } else if (name == "due" || name == "until" || name == "wait") {
    if (!value.empty()) normaliseDate(value);
  } else if (name == "recur") {
    if (!value.empty()) Duration check(value);
  } else if (name == "limit") {
    // A count of rows is an int: a larger one would wrap into another count.
    if (value.empty() || (value != "page" && (!digitsOnly(value) || !fitsInt(value))))
      throw "The '" + name + "' attribute must be an integer, or the value 'page'.";
  } else if (name == "status") {
    value = lowerCase(value);
    const std::vector<std::string> statuses = {"pending", "completed", "deleted", "recurring",
                                               "waiting"};
    autoComplete(value, statuses, matches);
    if (matches.size() != 1)
      throw "\"" + value +
          "\" is not a valid status.  Use 'pending', 'completed', 'deleted', 'recurring' or "
          "'waiting'.";
    value = matches[0];
  }
  return true;
}

bool Att::validNameValue(const std::string& name, const std::string& mod,
                         const std::string& value) {
  std::string n = name, m = mod, v = value;
  return validNameValue(n, m, v);
}
