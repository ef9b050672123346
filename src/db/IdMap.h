// The working-set IDs and the UUIDs they stand for, in both directions, as
// the readings of the pending tasks record them: the latest recording of an
// ID or of a UUID counts, and nothing is ever forgotten.
//
// Each UUID text is kept once, in blocks that never move, and both
// directions refer to it: a reading of many tasks records every one of
// them, and a copy of the text per direction and task would cost more than
// the rest of the maps.
#ifndef PLOVIK_IDMAP_H
#define PLOVIK_IDMAP_H

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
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

  std::vector<std::string_view> mUuidOf;  // by ID; empty where none
  std::unordered_map<std::string_view, int> mIdOf;
  std::vector<std::unique_ptr<char[]>> mBlocks;
  char* mNext = nullptr;  // the free part of the last block
  std::size_t mFree = 0;
};

#endif
