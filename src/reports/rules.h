// The colour rules: the colours that the `color.` settings give a task row
// for its priority, project, tags, keywords, due state, dependencies, and
// whether it is active or recurring, in the order of
// `rule.precedence.color`; and the colours of the run loop's header,
// footnote and debug messages.
//
// The rules are built once per start-up (Context::initialize, when `color`
// is on) and read by every report that colours rows.  Before the first
// build no rule applies and the messages keep their plain text.
#ifndef PLOVIK_RULES_H
#define PLOVIK_RULES_H

#include <string>

class Color;
class Task;

// Rebuilds the rules from every setting whose key begins "color." and from
// `rule.precedence.color`; the project and keyword rules take their case
// rule from `search.case.sensitive` as it is now.  Throws the colour parser's message for a value
// with an unknown colour word; the rules then stay empty.
void initializeColorRules();

// Blends into `c` the colour of every rule that holds for `task`, the rule
// first in `rule.precedence.color` winning where two set the same part; a
// task tagged "nocolor" empties `c` instead.
void autoColorize(const Task& task, Color& c);

// `input` in the colour of `color.header`, `color.footnote` or
// `color.debug`; unchanged when that colour is empty or the rules were
// never built.
std::string colorizeHeader(const std::string& input);
std::string colorizeFootnote(const std::string& input);
std::string colorizeDebug(const std::string& input);

#endif
