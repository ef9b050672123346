/*
 * Maps IDs to UUIDs and back through one shared entry per distinct text. record() finds or adds
 * the entry by slotOf(), then points the ID at it; uuid() and id() follow the same entry back.
 * Both index tables hold its position plus one, so zero can mean none.
 */
#include "IdMap.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

const std::size_t kBlockSize = 64 * 1024;

}  // namespace

void IdMap::reserve(std::size_t more) {
  mTexts.reserve(mTexts.size() + more);
  mIdOf.reserve(mIdOf.size() + more);
  while (mSlots.size() < 2 * (mTexts.size() + more)) grow();
}

std::string_view IdMap::keep(std::string_view text) {
  if (text.empty()) return std::string_view();
  if (text.size() > mFree) {
    // A text longer than a block (only a damaged line holds one) gets a
    // block of its own size.
    const std::size_t size = std::max(kBlockSize, text.size());
    mBlocks.emplace_back(new char[size]);
    mNext = mBlocks.back().get();
    mFree = size;
  }
  char* place = mNext;
  std::memcpy(place, text.data(), text.size());
  mNext += text.size();
  mFree -= text.size();
  return std::string_view(place, text.size());
}

// Needs a table with an empty slot: the probe ends only at a match or a zero.
std::size_t IdMap::slotOf(std::string_view uuid) const {
  const std::size_t mask = mSlots.size() - 1;
  std::size_t slot = std::hash<std::string_view>()(uuid) & mask;
  while (mSlots[slot] != 0 && mTexts[mSlots[slot] - 1] != uuid) slot = (slot + 1) & mask;
  return slot;
}

void IdMap::grow() {
  std::vector<std::uint32_t> slots(std::max<std::size_t>(16, 2 * mSlots.size()), 0);
  // Swapped in before the refill, because slotOf() probes mSlots.
  mSlots.swap(slots);
  for (std::uint32_t number = 1; number <= mTexts.size(); ++number)
    mSlots[slotOf(mTexts[number - 1])] = number;
}

void IdMap::record(int id, std::string_view uuid) {
  if (id <= 0) return;
  // Done before slotOf(), since growing moves the slots. With 16 slots and 8 texts, 2 * 9 > 16
  // doubles the table.
  if (2 * (mTexts.size() + 1) > mSlots.size()) grow();
  const std::size_t slot = slotOf(uuid);
  if (mSlots[slot] == 0) {
    mTexts.push_back(keep(uuid));
    mIdOf.push_back(id);
    mSlots[slot] = static_cast<std::uint32_t>(mTexts.size());
  } else {
    // The earlier ID keeps its entry: after (1, a) and (3, a), uuid(1) still gives a.
    mIdOf[mSlots[slot] - 1] = id;
  }
  const auto index = static_cast<std::size_t>(id);
  if (mUuidOf.size() <= index) mUuidOf.resize(std::max(index + 1, 2 * mUuidOf.size()), 0);
  mUuidOf[index] = mSlots[slot];
}

std::string_view IdMap::uuid(int id) const {
  if (id <= 0 || static_cast<std::size_t>(id) >= mUuidOf.size()) return std::string_view();
  const std::uint32_t number = mUuidOf[static_cast<std::size_t>(id)];
  return number == 0 ? std::string_view() : mTexts[number - 1];
}

int IdMap::id(std::string_view uuid) const {
  if (mSlots.empty()) return 0;
  const std::uint32_t number = mSlots[slotOf(uuid)];
  return number == 0 ? 0 : mIdOf[number - 1];
}
