#include "Task.h"

#include <algorithm>
#include <cstdlib>

#include "Ambient.h"
#include "Date.h"
#include "Duration.h"
#include "dependency.h"
#include "text.h"

namespace {

const char* const kStatusNames[] = {"pending", "completed", "deleted", "recurring", "waiting"};

const char kAnnotationPrefix[] = "annotation_";
const size_t kAnnotationPrefixLength = sizeof(kAnnotationPrefix) - 1;

bool isAnnotation(const std::string& name) {
  return name.compare(0, kAnnotationPrefixLength, kAnnotationPrefix) == 0;
}

// Removes the first entry equal to `item` from the comma list stored under
// `name`; an attribute without such an entry is left untouched.
void removeListEntry(Task& task, const std::string& name, const std::string& item) {
  std::vector<std::string> entries;
  split(entries, task.get(name), ',');
  auto it = std::find(entries.begin(), entries.end(), item);
  if (it == entries.end()) return;
  entries.erase(it);
  std::string joined;
  join(joined, ",", entries);
  task.set(name, joined);
}

// A stored time stamp: the leading decimal digits of `value` as epoch
// seconds (0 when there are none).  strtoll saturates instead of
// overflowing, and time_t holds dates past 2038.
time_t epochOf(const std::string& value) {
  return static_cast<time_t>(strtoll(value.c_str(), nullptr, 10));
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction, comparison, status.

Task::~Task() = default;

Task::Task(const std::string& line) { parse(line); }

bool Task::operator==(const Task& other) const {
  if (size() != other.size()) return false;
  for (const auto& entry : *this)
    if (entry.first != "uuid" && other.get(entry.first) != entry.second.value()) return false;
  return true;
}

Task::status Task::textToStatus(const std::string& text) {
  for (int s = pending; s <= waiting; ++s)
    if (text == kStatusNames[s]) return static_cast<status>(s);
  return pending;
}

std::string Task::statusToText(status s) {
  if (s < pending || s > waiting) return "pending";
  return kStatusNames[s];
}

Task::status Task::getStatus() const { return textToStatus(get("status")); }

void Task::setStatus(status s) { set("status", statusToText(s)); }

void Task::setEntry() { set("entry", Date().toEpochString()); }

// ---------------------------------------------------------------------------
// Tags.

void Task::getTags(std::vector<std::string>& tags) const { split(tags, get("tags"), ','); }

int Task::getTagCount() const {
  std::vector<std::string> tags;
  getTags(tags);
  return static_cast<int>(tags.size());
}

bool Task::hasTag(const std::string& tag) const {
  std::vector<std::string> tags;
  getTags(tags);
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void Task::addTag(const std::string& tag) {
  std::vector<std::string> tags;
  getTags(tags);
  if (std::find(tags.begin(), tags.end(), tag) != tags.end()) return;
  tags.push_back(tag);
  std::string joined;
  join(joined, ",", tags);
  set("tags", joined);
}

void Task::addTags(const std::vector<std::string>& tags) {
  remove("tags");
  for (const auto& tag : tags) addTag(tag);
}

void Task::removeTag(const std::string& tag) { removeListEntry(*this, "tags", tag); }

// ---------------------------------------------------------------------------
// Annotations.

void Task::getAnnotations(std::vector<Att>& annotations) const {
  annotations.clear();
  for (auto it = lower_bound(kAnnotationPrefix); it != end() && isAnnotation(it->first); ++it)
    annotations.push_back(it->second);
}

void Task::setAnnotations(const std::vector<Att>& annotations) {
  removeAnnotations();
  for (const auto& annotation : annotations) (*this)[annotation.name()] = annotation;
}

// Annotations are keyed by their second; a second one within the same
// second would replace the first, so it takes the next free second instead.
void Task::addAnnotation(const std::string& description) {
  time_t when = Date().toEpoch();
  std::string name = kAnnotationPrefix + std::to_string(when);
  while (has(name)) name = kAnnotationPrefix + std::to_string(++when);
  set(name, description);
}

void Task::removeAnnotations() {
  auto first = lower_bound(kAnnotationPrefix);
  auto last = first;
  while (last != end() && isAnnotation(last->first)) ++last;
  erase(first, last);
}

// ---------------------------------------------------------------------------
// Dependencies.

void Task::removeDependency(const std::string& uuid) { removeListEntry(*this, "depends", uuid); }

void Task::getDependencies(std::vector<std::string>& uuids) const {
  split(uuids, get("depends"), ',');
}

// ---------------------------------------------------------------------------
// Validation.

void Task::validate() const {
  if (!has("uuid") || !has("entry") || !has("description"))
    throw std::string("A task must have a description in order to be valid.");

  const std::string description = get("description");
  if (description.empty() || description.find_first_of("\r\n") != std::string::npos)
    throw std::string("Cannot add a task that is blank, or contains <CR> or <LF> characters.");

  if (has("due")) {
    const time_t due = epochOf(get("due"));
    const time_t entry = epochOf(get("entry"));
    if (has("until") && due > epochOf(get("until")))
      throw std::string("An 'until' date must be after a 'due' date.");
    if (has("start") && entry > epochOf(get("start")))
      throw std::string("A 'start' date must be after an 'entry' date.");
    if (has("end") && entry > epochOf(get("end")))
      throw std::string("An 'end' date must be after an 'entry' date.");
  }

  if (has("recur") && !Duration::valid(get("recur")))
    throw std::string("A recurrence value must be valid.");
}

// ---------------------------------------------------------------------------
// Line formats.

void Task::parse(const std::string& line) {
  size_t length = line.size();
  if (length > 0 && line[length - 1] == '\n') --length;
  try {
    Record::parse(std::string_view(line.data(), length));
  } catch (const std::string&) {
    // Not format 4: the older forms decide, and their message is the one
    // the caller sees.  A failed read may have left tokens behind.
    clear();
    legacyParse(line.substr(0, length));
  }
}

int Task::determineVersion(const std::string& line) const {
  if (line.size() >= 38 && line[8] == '-' && line[13] == '-' && line[18] == '-' &&
      line[23] == '-' && line[36] == ' ' &&
      (line[37] == '-' || line[37] == '+' || line[37] == 'X' || line[37] == 'r')) {
    size_t first = line.find("] [");
    if (first == std::string::npos) return 2;
    size_t second = line.find("] [", first + 1);
    if (second == std::string::npos) return 2;
    return line.find("] ", second + 1) != std::string::npos ? 3 : 2;
  }

  const bool bracketed = !line.empty() && line.front() == '[';
  if (bracketed && line.back() == ']' && line.find("uuid:\"") != std::string::npos) return 4;
  if (line.compare(0, 3, "X [") == 0 || line.find("uuid") == std::string::npos) return 1;
  if (!bracketed) return 0;
  return line.back() != ']' ? 1 : 0;
}

void Task::legacyParse(const std::string& line) {
  switch (determineVersion(line)) {
    case 1:
      throw std::string(
          "Plovik no longer supports file format 1, originally used between 27 November 2006 "
          "and 31 December 2007.");
    case 2: parseFormat2(line); break;
    case 3: parseFormat3(line); break;
    default: throw std::string("Unrecognized plovik file format.");
  }
}

namespace {

// The bracket groups of a legacy line.  Each opens at the first "[" after
// the previous group's "]" and closes at the first "]" after its "[".
struct Group {
  size_t open;
  size_t close;
};

bool findGroup(const std::string& line, size_t from, Group& group) {
  group.open = line.find('[', from);
  if (group.open == std::string::npos) return false;
  group.close = line.find(']', group.open + 1);
  return group.close != std::string::npos;
}

std::string inside(const std::string& line, const Group& group) {
  return line.substr(group.open + 1, group.close - group.open - 1);
}

// The description starts one character after the last group's "]".  A
// line that ends at that "]" has an empty description.
std::string descriptionAfter(const std::string& line, const Group& group) {
  size_t start = group.close + 2;
  return start < line.size() ? line.substr(start) : std::string();
}

// A name that the stored line form can carry: not empty, and without the
// "." that would make the rest of it read as a modifier.  Legacy pieces
// with other names are dropped rather than written into a line that no
// later load could read.
bool storableName(const std::string& name) {
  return !name.empty() && name.find('.') == std::string::npos;
}

const char* legacyStatus(char c) {
  switch (c) {
    case '+': return "completed";
    case 'X': return "deleted";
    case 'r': return "recurring";
    default: return "pending";
  }
}

// Shared by formats 2 and 3: uuid, status, tags and the attribute pieces.
void readLegacyHead(Task& task, const std::string& line, const Group& tagGroup,
                    const Group& attGroup) {
  task.set("uuid", line.substr(0, 36));
  task.set("status", legacyStatus(line[37]));

  std::vector<std::string> pieces;
  split(pieces, inside(line, tagGroup), ' ');
  task.addTags(pieces);

  split(pieces, inside(line, attGroup), ' ');
  std::vector<std::string> pair;
  for (const auto& piece : pieces) {
    split(pair, piece, ':');
    if (pair.size() == 2 && storableName(pair[0])) task.set(pair[0], pair[1]);
  }
}

}  // namespace

void Task::parseFormat2(const std::string& line) {
  if (line.size() < 47) throw std::string("Line too short");
  Group tags, atts;
  if (!findGroup(line, 0, tags)) throw std::string("Missing tag brackets");
  if (!findGroup(line, tags.close + 1, atts)) throw std::string("Missing attribute brackets");

  readLegacyHead(*this, line, tags, atts);
  set("description", descriptionAfter(line, atts));
  // Format 2 had no annotations: a piece that looks like one is dropped.
  removeAnnotations();
}

void Task::parseFormat3(const std::string& line) {
  if (line.size() < 50) throw std::string("Line too short.");
  Group tags, atts, annotations;
  if (!findGroup(line, 0, tags)) throw std::string("Missing tag brackets.");
  if (!findGroup(line, tags.close + 1, atts)) throw std::string("Missing attribute brackets.");
  if (!findGroup(line, atts.close + 1, annotations))
    throw std::string("Missing annotation brackets.");

  readLegacyHead(*this, line, tags, atts);

  // Items are epoch:"text", separated by one blank.
  const std::string group = inside(line, annotations);
  size_t pos = 0;
  while (pos < group.size()) {
    size_t open = group.find('"', pos);
    if (open == std::string::npos) break;
    size_t close = group.find('"', open + 1);
    if (close == std::string::npos) break;
    const std::string item = group.substr(pos, close - pos + 1);
    pos = close + 2;

    size_t colon = item.find(':');
    if (colon == std::string::npos || item.find('.') < colon) continue;
    size_t textStart = colon + 2;
    size_t textEnd = item.size() - 1;
    set(kAnnotationPrefix + item.substr(0, colon),
        textStart < textEnd ? item.substr(textStart, textEnd - textStart) : std::string());
  }

  set("description", descriptionAfter(line, annotations));
}

// ---------------------------------------------------------------------------
// Export lines.

std::string Task::composeCSV() const {
  // Written in place: an export composes every task it loads.
  std::string out;
  auto quoted = [&](const std::string& text) {
    out += '\'';
    out += text;
    out += "',";
  };
  auto plain = [&](const char* name) {
    out += value(name);
    out += ',';
  };
  auto quotedIfPresent = [&](const char* name) {
    if (has(name))
      quoted(value(name));
    else
      out += ',';
  };

  quoted(value("uuid"));
  quoted(value("status"));
  // The comma list of tags, joined by blanks instead.
  std::string tags = value("tags");
  std::replace(tags.begin(), tags.end(), ',', ' ');
  quoted(tags);
  plain("entry");
  plain("start");
  plain("due");
  plain("recur");
  plain("end");
  quotedIfPresent("project");
  quotedIfPresent("priority");
  quotedIfPresent("fg");
  quotedIfPresent("bg");

  std::string description = value("description");
  std::replace(description.begin(), description.end(), '\'', '"');
  out += '\'';
  out += description;
  out += "'\n";
  return out;
}

std::string Task::composeYAML() const {
  // The record is ordered by name, so one walk over it meets the standard
  // names in ascending byte order and the annotations in the order of
  // their names; these are written after the attributes.
  static const std::vector<std::string> standard = [] {
    std::vector<std::string> names;
    Att::allNames(names);
    std::sort(names.begin(), names.end());
    return names;
  }();

  std::string out = "  task:\n";
  std::vector<const Att*> annotations;
  for (const auto& [name, att] : *this) {
    if (isAnnotation(name)) {
      annotations.push_back(&att);
    } else if (!att.value().empty() &&
               std::binary_search(standard.begin(), standard.end(), name)) {
      out += "    ";
      out += name;
      out += ": ";
      out += att.value();
      out += '\n';
    }
  }

  for (const Att* annotation : annotations) {
    out += "    annotation:\n      entry: ";
    out.append(annotation->name(), kAnnotationPrefixLength, std::string::npos);
    out += "\n      description: ";
    out += annotation->value();
    out += '\n';
  }
  return out;
}

// ---------------------------------------------------------------------------
// Dependencies by working-set ID.

void Task::addDependency(int other) {
  if (other == id) throw std::string("A task cannot be dependent on itself.");

  const std::string uuid = dependencyUuidOf(other);
  if (uuid.empty())
    throw std::string("Could not create a dependency on task " + std::to_string(other) +
                      " - not found.");

  const std::string depends = get("depends");
  if (!depends.empty() && depends.find(uuid) != std::string::npos)
    throw std::string("Task " + std::to_string(id) + " already depends on task " +
                      std::to_string(other) + ".");
  set("depends", depends.empty() ? uuid : depends + "," + uuid);

  if (dependencyIsCircular(*this))
    throw std::string("Circular dependency detected and disallowed.");
}

void Task::removeDependency(int other) {
  const std::string uuid = dependencyUuidOf(other);
  if (uuid.empty())
    throw std::string("Could not find a UUID for id " + std::to_string(other) + ".");
  removeDependency(uuid);
}

void Task::getDependencies(std::vector<int>& ids) const {
  std::vector<std::string> uuids;
  getDependencies(uuids);
  ids.clear();
  for (const auto& uuid : uuids) ids.push_back(dependencyIdOf(uuid));
}

// ---------------------------------------------------------------------------
// Urgency.

namespace {

// By count: none 0, one 0.8, two 0.9, three or more 1.0.
double countTerm(size_t count) {
  return count == 0 ? 0.0 : count == 1 ? 0.8 : count == 2 ? 0.9 : 1.0;
}

double priorityTerm(const std::string& priority) {
  if (priority == "H") return 1.0;
  if (priority == "M") return 0.65;
  if (priority == "L") return 0.3;
  return 0.0;
}

// The due ramp by whole days overdue (negative: days ahead).  The values
// are (72 + 4 * days) / 100 as written, not 0.72 + 0.04 * days, whose sums
// round to other doubles.
double dueTerm(time_t due, time_t now) {
  static const double kRamp[] = {
      0.20, 0.24, 0.28, 0.32, 0.36, 0.40, 0.44, 0.48, 0.52, 0.56,  // -13 .. -4
      0.60, 0.64, 0.68, 0.72, 0.76, 0.80, 0.84, 0.88, 0.92, 0.96,  // -3 .. 6
  };
  const time_t days = (now - due) / 86400;
  if (days >= 7) return 1.0;
  if (days < -13) return 0.16;
  return kRamp[days + 13];
}

// The user bonuses whose keys begin with `prefix` and name, between it and
// ".coefficient", a text that `applies` accepts.  Keys come in ascending
// order, as the store keeps them.
template <typename Test>
double userBonus(const std::string& prefix, Test applies) {
  static const std::string kSuffix = ".coefficient";
  Config& config = settings();
  double sum = 0.0;
  for (auto it = config.lower_bound(prefix);
       it != config.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    // A ".coefficient" that starts inside the prefix itself names nothing.
    size_t suffix = it->first.find(kSuffix, prefix.size());
    if (suffix == std::string::npos) continue;
    if (applies(it->first.substr(prefix.size(), suffix - prefix.size())))
      sum += config.getReal(it->first);
  }
  return sum;
}

}  // namespace

double Task::urgency() const {
  Config& config = settings();
  double value = 0.0;

  value += priorityTerm(get("priority")) * config.getReal("urgency.priority.coefficient");
  value += (get("project").empty() ? 0.0 : 1.0) * config.getReal("urgency.project.coefficient");
  value += (get("start").empty() ? 0.0 : 1.0) * config.getReal("urgency.active.coefficient");
  // Only pending tasks wait to be done; waiting, recurring, completed and
  // deleted ones score nothing here.
  value += (get("status") == "pending" ? 1.0 : 0.0) *
           config.getReal("urgency.waiting.coefficient");
  value += (get("depends").empty() ? 1.0 : 0.0) * config.getReal("urgency.blocked.coefficient");

  std::vector<Att> annotations;
  getAnnotations(annotations);
  value += countTerm(annotations.size()) * config.getReal("urgency.annotations.coefficient");
  value += countTerm(getTagCount()) * config.getReal("urgency.tags.coefficient");
  value += (hasTag("next") ? 1.0 : 0.0) * config.getReal("urgency.next.coefficient");

  // A due attribute without a value is no due date.
  const std::string due = get("due");
  if (!due.empty())
    value += dueTerm(Date(due, "m/d/Y").toEpoch(), Date().toEpoch()) *
             config.getReal("urgency.due.coefficient");

  const std::string project = get("project");
  value += userBonus("urgency.user.project.", [&](const std::string& name) {
    return project.compare(0, name.size(), name) == 0;
  });
  value += userBonus("urgency.user.tag.", [&](const std::string& tag) { return hasTag(tag); });

  value += (dependencyIsBlocking(*this) ? 1.0 : 0.0) *
           config.getReal("urgency.blocking.coefficient");
  return value;
}
