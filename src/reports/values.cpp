// Rendering of stored task values for the reports.
#include "values.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "Context.h"
#include "Date.h"
#include "Task.h"

extern Context context;

time_t storedEpoch(std::string_view text) {
  // Nearly every stored time is plain digits, which strtol would read the
  // same way; anything else (blanks, a sign, other bytes, more digits than
  // a long holds) goes to strtol itself.
  if (!text.empty() && text.size() <= 18) {
    long long value = 0;
    bool digits = true;
    for (char c : text) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      value = value * 10 + (c - '0');
    }
    if (digits) return static_cast<int32_t>(value);
  }
  const std::string terminated(text);
  return static_cast<int32_t>(std::strtol(terminated.c_str(), nullptr, 10));
}

std::string getDueDate(const Task& task, const std::string& format) {
  auto due = task.find("due");
  if (due == task.end() || due->second.value().empty()) return "";
  return Date(storedEpoch(due->second.value())).toString(format);
}

std::string dueDateFormat(const std::string& report) {
  std::string format = context.config.get("report." + report + ".dateformat");
  if (format.empty()) format = context.config.get("dateformat.report");
  if (format.empty()) format = context.config.get("dateformat");
  return format;
}

std::string getFullDescription(Task& task, const std::string& report) {
  return DescriptionFormat(report).format(task);
}

DescriptionFormat::DescriptionFormat(const std::string& report) : mReport(report) {}

std::string DescriptionFormat::format(const Task& task) {
  static const std::string kAnnotation = "annotation_";
  auto first = task.lower_bound(kAnnotation);
  auto last = first;
  while (last != task.end() && last->first.compare(0, kAnnotation.size(), kAnnotation) == 0)
    ++last;
  auto description = task.find("description");
  std::string out;
  append(out, description == task.end() ? std::string() : description->second.value(), first,
         last);
  return out;
}

void DescriptionFormat::append(std::string& out, const std::string& description,
                               Task::const_iterator first, Task::const_iterator last) {
  // Without annotations no setting is read, so none is added to the
  // configuration either.
  if (first == last) {
    out += description;
    return;
  }

  if (!mResolved) {
    mStyle = context.config.get("report." + mReport + ".annotations");
    if (mStyle.empty()) mStyle = context.config.get("annotations");
    if (mReport == "info") mStyle = "full";
    mDateFormat = context.config.get("dateformat.annotation");
    if (mDateFormat.empty()) mDateFormat = context.config.get("dateformat");
    mResolved = true;
  }

  if (mStyle == "none") {
    out += '+';
    out += description;
    return;
  }

  // Room for every line at once; a date takes some ten bytes.
  size_t room = out.size() + 1 + description.size();
  for (auto it = first; it != last; ++it) room += it->second.value().size() + 24;
  out.reserve(room);

  auto line = [&](const Att& annotation) {
    // The name is "annotation_" followed by the entry's epoch seconds.
    const std::string_view when = std::string_view(annotation.name()).substr(11);
    out += '\n';
    out += Date(storedEpoch(when)).toString(mDateFormat);
    out += ' ';
    out += annotation.value();
  };

  if (mStyle == "sparse") {
    // The last annotation only, "+" in front when there are more.
    if (std::next(first) != last) out += '+';
    out += description;
    line(std::prev(last)->second);
    return;
  }

  out += description;
  for (auto it = first; it != last; ++it) line(it->second);
}
