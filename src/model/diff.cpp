#include "diff.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Ambient.h"
#include "Att.h"
#include "Date.h"
#include "Task.h"
#include "main.h"

namespace {

std::vector<std::string> names(const Task& task) {
  std::vector<std::string> all;
  all.reserve(task.size());
  for (const auto& entry : task) all.push_back(entry.first);
  return all;
}

// The names that only `before` holds and those that only `after` holds.
void splitNames(const Task& before, const Task& after, std::vector<std::string>& removed,
                std::vector<std::string>& added) {
  listDiff(names(before), names(after), removed, added);
}

bool changed(const Task& before, const Task& after, const std::string& name) {
  return name != "uuid" && before.get(name) != after.get(name);
}

}  // namespace

std::string renderAttribute(const std::string& name, const std::string& value) {
  if (Att::type(name) != "date") return value;
  // strtoll takes leading blanks and a sign and gives 0 without digits.
  // Dates past 2038 are shown as they are; a corrupt value beyond any
  // calendar is held to about 34,000 years either way of 1970.
  const long long kLimit = 1LL << 40;
  long long epoch = std::strtoll(value.c_str(), nullptr, 10);
  epoch = std::max(-kLimit, std::min(kLimit, epoch));
  return Date(static_cast<time_t>(epoch)).toString(settings().get("dateformat"));
}

bool taskDiff(const Task& before, const Task& after) {
  std::vector<std::string> removed, added;
  splitNames(before, after, removed, added);
  if (!removed.empty() || !added.empty()) return true;

  for (const auto& entry : before)
    if (changed(before, after, entry.first)) return true;
  return false;
}

std::string taskDifferences(const Task& before, const Task& after) {
  std::vector<std::string> removed, added;
  splitNames(before, after, removed, added);

  std::string out;
  for (const auto& name : removed) out += "  - " + name + " will be deleted.\n";

  for (const auto& name : added)
    out += "  - " + name + " will be set to '" + renderAttribute(name, after.get(name)) + "'.\n";

  for (const auto& entry : before) {
    const std::string& name = entry.first;
    if (after.has(name) && changed(before, after, name))
      out += "  - " + name + " will be changed from '" + renderAttribute(name, before.get(name)) +
             "' to '" + renderAttribute(name, after.get(name)) + "'.\n";
  }

  if (out.empty()) out = "  - No changes will be made.\n";
  return out;
}
