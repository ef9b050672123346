// Rendering of stored task values for the reports.
#include "values.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Context.h"
#include "Date.h"
#include "Task.h"

extern Context context;

time_t storedEpoch(const std::string& text) {
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::string getDueDate(const Task& task, const std::string& format) {
  std::string due = task.get("due");
  if (due.empty()) return "";
  return Date(storedEpoch(due)).toString(format);
}

std::string getFullDescription(Task& task, const std::string& report) {
  return DescriptionFormat(report).format(task);
}

DescriptionFormat::DescriptionFormat(const std::string& report) : mReport(report) {}

std::string DescriptionFormat::format(const Task& task) {
  std::string desc = task.get("description");

  // Without annotations no setting is read, so none is added to the
  // configuration either.
  static const std::string kAnnotation = "annotation_";
  auto first = task.lower_bound(kAnnotation);
  if (first == task.end() || first->first.compare(0, kAnnotation.size(), kAnnotation) != 0)
    return desc;
  std::vector<Att> annotations;
  task.getAnnotations(annotations);

  if (!mResolved) {
    mStyle = context.config.get("report." + mReport + ".annotations");
    if (mStyle.empty()) mStyle = context.config.get("annotations");
    if (mReport == "info") mStyle = "full";
    mDateFormat = context.config.get("dateformat.annotation");
    if (mDateFormat.empty()) mDateFormat = context.config.get("dateformat");
    mResolved = true;
  }

  if (mStyle == "none") return "+" + desc;

  auto line = [this](const Att& annotation) {
    // The name is "annotation_" followed by the entry's epoch seconds.
    std::string when = annotation.name().substr(11);
    return "\n" + Date(storedEpoch(when)).toString(mDateFormat) + " " + annotation.value();
  };

  if (mStyle == "sparse") {
    if (annotations.size() > 1) desc = "+" + desc;
    return desc + line(annotations.back());
  }

  for (const Att& annotation : annotations) desc += line(annotation);
  return desc;
}
