// The working-set IDs and the UUIDs they stand for, in both directions, as
// the readings of the pending tasks record them: the latest recording of an
// ID or of a UUID counts, and nothing is ever forgotten.
//
// Each UUID text is kept once, in blocks that never move, and both
// directions refer to it by its number: a reading of many tasks records
// every one of them, and a copy of the text, or a node of a hash map, per
// direction and task would cost more than the rest of the maps.
#ifndef PLOVIK_IDMAP_H
#define PLOVIK_IDMAP_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class IdMap {
 public:
  IdMap() = default;
  IdMap(const IdMap&) = delete;
  IdMap& operator=(const IdMap&) = delete;

  // Room for `more` recordings beyond those there are.
  void reserve(std::size_t more);
  // `id` (> 0) stands for `uuid`, and `uuid` for `id`, from now on.
  void record(int id, std::string_view uuid);
  // The UUID last recorded for `id`, or "" for none.
  std::string_view uuid(int id) const;
  // The ID last recorded for `uuid`, or 0 for none.
  int id(std::string_view uuid) const;

 private:
  // The kept copy of `text`, in the blocks.
  std::string_view keep(std::string_view text);
  // The slot of `uuid` in mSlots: the one that holds its number, or the
  // empty one where it would go.
  std::size_t slotOf(std::string_view uuid) const;
  // Doubles mSlots and puts every number back.
  void grow();

  // By number: each distinct UUID text and the ID last recorded for it.
  std::vector<std::string_view> mTexts;
  std::vector<int> mIdOf;
  // An open-addressed table of numbers + 1 (0 for an empty slot), never
  // more than half full; its size is a power of two.
  std::vector<std::uint32_t> mSlots;
  // By ID: the number + 1 of its UUID (0 for none).
  std::vector<std::uint32_t> mUuidOf;
  std::vector<std::unique_ptr<char[]>> mBlocks;
  char* mNext = nullptr;  // the free part of the last block
  std::size_t mFree = 0;
};

#endif
