// Helpers shared across subsystems.
#ifndef PLOVIK_MAIN_H
#define PLOVIK_MAIN_H

#include <algorithm>

// Splits two lists into the elements only in `left` and those only in
// `right`, each in input order, duplicates kept.  A plain nested scan: the
// lists are short (tags, dependencies, attribute names of one task).
template <class T>
void listDiff(const T& left, const T& right, T& leftOnly, T& rightOnly) {
  leftOnly.clear();
  rightOnly.clear();
  for (const auto& item : left)
    if (std::find(right.begin(), right.end(), item) == right.end()) leftOnly.push_back(item);
  for (const auto& item : right)
    if (std::find(left.begin(), left.end(), item) == left.end()) rightOnly.push_back(item);
}

#endif
