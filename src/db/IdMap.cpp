#include "IdMap.h"

#include <algorithm>
#include <cstring>

namespace {

const std::size_t kBlockSize = 64 * 1024;

}  // namespace

void IdMap::reserve(std::size_t more) { mIdOf.reserve(mIdOf.size() + more); }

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

void IdMap::record(int id, std::string_view uuid) {
  if (id <= 0) return;
  auto known = mIdOf.find(uuid);
  std::string_view kept;
  if (known != mIdOf.end()) {
    known->second = id;
    kept = known->first;
  } else {
    kept = keep(uuid);
    mIdOf.emplace(kept, id);
  }
  const auto index = static_cast<std::size_t>(id);
  if (mUuidOf.size() <= index) mUuidOf.resize(std::max(index + 1, 2 * mUuidOf.size()));
  mUuidOf[index] = kept;
}

std::string_view IdMap::uuid(int id) const {
  return id > 0 && static_cast<std::size_t>(id) < mUuidOf.size()
             ? mUuidOf[static_cast<std::size_t>(id)]
             : std::string_view();
}

int IdMap::id(std::string_view uuid) const {
  auto known = mIdOf.find(uuid);
  return known == mIdOf.end() ? 0 : known->second;
}
