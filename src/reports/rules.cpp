// Implementation details: the two tables keep what the settings say (every
// "color." key with its colour, and the precedence list of keys).  When
// they are built, the precedence list is also compiled into a list of
// tests, each with its colour, leaving out keys that are no rule and rules
// whose colour is empty (blending it would change nothing).  Colouring a
// task then walks that list without looking up keys or parsing colours.
#include "rules.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Color.h"
#include "Context.h"
#include "Task.h"
#include "due.h"
#include "text.h"
#include "util.h"

extern Context context;

namespace {

std::map<std::string, Color> gsColor;
std::vector<std::string> gsPrecedence;

struct Rule {
  enum Kind {
    blocked,
    tagged,
    priority,
    priorityNone,
    active,
    projectNone,
    tagNone,
    due,
    dueToday,
    overdue,
    recurring,
    tag,
    project,
    keyword,
    none,
  };
  Kind kind = none;
  // The tag, project or keyword of the key, or the priority letter.
  std::string argument;
  // The keyword lower-cased, for the case-insensitive search.
  std::string lowered;
  Color color;
};

// The precedence list as tests, highest precedence first.
std::vector<Rule> gsRules;
// `search.case.sensitive`, as it was when the rules were built.
bool gsSensitive = true;

bool startsWith(const std::string& text, const std::string& prefix, std::string& rest) {
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  rest = text.substr(prefix.size());
  return true;
}

// Which test a rule key stands for; the exact keys are tried first.
Rule classify(const std::string& key) {
  static const std::map<std::string, Rule::Kind> exact = {
      {"color.blocked", Rule::blocked},       {"color.tagged", Rule::tagged},
      {"color.pri.L", Rule::priority},        {"color.pri.M", Rule::priority},
      {"color.pri.H", Rule::priority},        {"color.pri.none", Rule::priorityNone},
      {"color.active", Rule::active},         {"color.project.none", Rule::projectNone},
      {"color.tag.none", Rule::tagNone},      {"color.due", Rule::due},
      {"color.due.today", Rule::dueToday},    {"color.overdue", Rule::overdue},
      {"color.recurring", Rule::recurring},
  };

  Rule rule;
  auto it = exact.find(key);
  if (it != exact.end()) {
    rule.kind = it->second;
    if (rule.kind == Rule::priority) rule.argument = key.substr(10);
  } else if (startsWith(key, "color.tag.", rule.argument)) {
    rule.kind = Rule::tag;
  } else if (startsWith(key, "color.project.", rule.argument)) {
    rule.kind = Rule::project;
  } else if (startsWith(key, "color.keyword.", rule.argument)) {
    rule.kind = Rule::keyword;
    rule.lowered = lowerCase(rule.argument);
  }
  return rule;
}

// What the tests ask of one task, each worked out at most once.
class Facts {
 public:
  explicit Facts(const Task& task) : mTask(task) {}

  const std::vector<std::string>& tags() {
    if (!mHaveTags) {
      mTask.getTags(mTags);
      mHaveTags = true;
    }
    return mTags;
  }

  bool open() {
    if (mOpen < 0) {
      Task::status s = mTask.getStatus();
      mOpen = s != Task::completed && s != Task::deleted;
    }
    return mOpen != 0;
  }

  // The due state of an open task with a due date, else dueNone.
  int dueState() {
    if (mDue < 0) mDue = mTask.has("due") && open() ? getDueState(mTask.value("due")) : dueNone;
    return mDue;
  }

  bool mentions(const Rule& rule, bool sensitive) {
    if (sensitive) {
      if (mTask.value("description").find(rule.argument) != std::string::npos) return true;
      for (const auto& attribute : mTask)
        if (attribute.first.compare(0, 11, "annotation_") == 0 &&
            attribute.second.value().find(rule.argument) != std::string::npos)
          return true;
      return false;
    }

    if (!mHaveLowered) {
      mLowered.push_back(lowerCase(mTask.value("description")));
      for (const auto& attribute : mTask)
        if (attribute.first.compare(0, 11, "annotation_") == 0)
          mLowered.push_back(lowerCase(attribute.second.value()));
      mHaveLowered = true;
    }
    for (const auto& text : mLowered)
      if (text.find(rule.lowered) != std::string::npos) return true;
    return false;
  }

 private:
  const Task& mTask;
  bool mHaveTags = false;
  std::vector<std::string> mTags;
  int mOpen = -1;
  int mDue = -1;
  bool mHaveLowered = false;
  // The description, then the annotations in name order.
  std::vector<std::string> mLowered;
};

bool holds(const Rule& rule, const Task& task, Facts& facts) {
  switch (rule.kind) {
    case Rule::blocked: return !task.value("depends").empty();
    case Rule::tagged: return !facts.tags().empty();
    case Rule::priority: return task.value("priority") == rule.argument;
    case Rule::priorityNone: return task.value("priority").empty();
    case Rule::active: return task.has("start") && facts.open();
    case Rule::projectNone: return task.value("project").empty();
    case Rule::tagNone: return facts.tags().empty();
    case Rule::due: return facts.dueState() == dueSoon;
    case Rule::dueToday: return facts.dueState() == dueToday;
    case Rule::overdue: return facts.dueState() == dueOverdue;
    case Rule::recurring: return task.has("recur");
    case Rule::tag: {
      const auto& tags = facts.tags();
      return std::find(tags.begin(), tags.end(), rule.argument) != tags.end();
    }
    case Rule::project: return compare(task.value("project"), rule.argument, gsSensitive);
    case Rule::keyword: return facts.mentions(rule, gsSensitive);
    case Rule::none: break;
  }
  return false;
}

std::string colorizeMessage(const std::string& key, const std::string& input) {
  auto it = gsColor.find(key);
  if (it == gsColor.end() || !it->second.nontrivial()) return input;
  return it->second.colorize(input);
}

}  // namespace

void initializeColorRules() {
  gsColor.clear();
  gsPrecedence.clear();
  gsRules.clear();

  std::vector<std::string> all;
  context.config.all(all);
  std::vector<std::string> ruleKeys;
  for (const auto& key : all) {
    if (key.compare(0, 6, "color.") != 0) continue;
    gsColor[key] = Color(context.config.get(key));
    ruleKeys.push_back(key);
  }

  std::vector<std::string> words;
  split(words, context.config.get("rule.precedence.color"), ',');
  std::vector<std::string> matches;
  for (const auto& word : words) {
    autoComplete("color." + word, ruleKeys, matches);
    gsPrecedence.insert(gsPrecedence.end(), matches.begin(), matches.end());
  }

  gsSensitive = context.config.getBoolean("search.case.sensitive");
  for (const auto& key : gsPrecedence) {
    Rule rule = classify(key);
    rule.color = gsColor[key];
    if (rule.kind != Rule::none && rule.color.nontrivial()) gsRules.push_back(std::move(rule));
  }
}

void autoColorize(const Task& task, Color& c) {
  Facts facts(task);
  const auto& tags = facts.tags();
  if (std::find(tags.begin(), tags.end(), "nocolor") != tags.end()) {
    c = Color();
    return;
  }

  // Lowest precedence first, so that the rules nearer the head of the list
  // are blended last and win.
  for (auto rule = gsRules.rbegin(); rule != gsRules.rend(); ++rule)
    if (holds(*rule, task, facts)) c.blend(rule->color);
}

std::string colorizeHeader(const std::string& input) {
  return colorizeMessage("color.header", input);
}

std::string colorizeFootnote(const std::string& input) {
  return colorizeMessage("color.footnote", input);
}

std::string colorizeDebug(const std::string& input) {
  return colorizeMessage("color.debug", input);
}
