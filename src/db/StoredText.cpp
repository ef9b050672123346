/*
 * Holds a text as a private mapping or as a string: while mMap is set the mapping is the text,
 * otherwise mCopy is. A mapping has one owner at a time; moves hand it on and unmap() ends it.
 */
#include "StoredText.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

StoredText::~StoredText() { unmap(); }

StoredText::StoredText(StoredText&& other) noexcept
    : mCopy(std::move(other.mCopy)), mMap(other.mMap), mLength(other.mLength) {
  // Left set, this pointer would have both destructors unmap the same pages.
  other.mMap = nullptr;
  other.mLength = 0;
}

StoredText& StoredText::operator=(StoredText&& other) noexcept {
  if (this != &other) {
    unmap();
    mCopy = std::move(other.mCopy);
    mMap = other.mMap;
    mLength = other.mLength;
    other.mMap = nullptr;
    other.mLength = 0;
  }
  return *this;
}

void StoredText::unmap() {
  if (mMap) munmap(const_cast<char*>(mMap), mLength);
  mMap = nullptr;
  mLength = 0;
}

bool StoredText::map(int fd, const std::string& path, Pages pages) {
  unmap();
  mCopy.clear();
  struct stat locked;
  if (fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) return false;
  // An empty file cannot be mapped, and holds no text.
  if (locked.st_size == 0) return true;
  const int own = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (own < 0) return false;
  struct stat opened;
  void* at = MAP_FAILED;
  // The path may name another file by now, as after a rename; then `at` stays MAP_FAILED and the
  // check below returns false.
  if (fstat(own, &opened) == 0 && opened.st_dev == locked.st_dev &&
      opened.st_ino == locked.st_ino) {
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    if (pages == kFaultAhead) flags |= MAP_POPULATE;
#endif
    at = mmap(nullptr, static_cast<std::size_t>(locked.st_size), PROT_READ, flags, own, 0);
  }
  ::close(own);
  if (at == MAP_FAILED) return false;
  mMap = static_cast<const char*>(at);
  mLength = static_cast<std::size_t>(locked.st_size);
  return true;
}

std::string StoredText::release() {
  if (mMap) {
    // Copied before unmap(), which takes the bytes away.
    mCopy.assign(mMap, mLength);
    unmap();
  }
  return std::move(mCopy);
}
