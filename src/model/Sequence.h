// The task IDs named on one command line, read from IDs and ID ranges
// separated by commas ("1,3-5"), in the order typed, repeats kept.
#ifndef PLOVIK_SEQUENCE_H
#define PLOVIK_SEQUENCE_H

#include <string>
#include <vector>

class Sequence : public std::vector<int> {
 public:
  Sequence() = default;
  explicit Sequence(const std::string& input);

  // True when every comma-separated item is digits or digits "-" digits.
  // Reads no number and stores nothing.
  static bool valid(const std::string& input);

  // Appends the IDs of `input`; throws a message text for a bad item,
  // keeping the IDs appended before it.
  void parse(const std::string& input);

  // The list becomes the ascending union of both lists, without repeats.
  void combine(const Sequence& other);

  // True for a non-empty text of decimal digits only.
  static bool validId(const std::string& input);
};

#endif
