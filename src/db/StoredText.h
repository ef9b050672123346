// The whole text of a data file as a scan of its lines reads it: mapped
// read-only while the file is locked, so that it is neither copied nor
// zeroed first, else read into memory as any other reading.
#ifndef PLOVIK_STOREDTEXT_H
#define PLOVIK_STOREDTEXT_H

#include <cstddef>
#include <string>
#include <string_view>

class StoredText {
 public:
  StoredText() = default;
  ~StoredText();
  StoredText(StoredText&& other) noexcept;
  StoredText& operator=(StoredText&& other) noexcept;
  StoredText(const StoredText&) = delete;
  StoredText& operator=(const StoredText&) = delete;

  // How the pages of a mapping come in: all at once, for a reader of every
  // line (one call instead of a fault a page), or as they are read, for
  // readers that share the file out between threads.
  enum Pages { kFaultAhead, kFaultAsRead };

  // Maps the whole of the file `path`, which is open as `fd`.  Only for a
  // file under an exclusive lock, which no other process cuts short while
  // it is mapped.  The mapping is made through a descriptor of its own,
  // since a mapping keeps its descriptor's lock: the lock still goes with
  // `fd`.  False, with nothing held, when the file cannot be mapped so.
  bool map(int fd, const std::string& path, Pages pages = kFaultAhead);
  // The text read some other way.
  std::string& copy() { return mCopy; }

  std::string_view view() const {
    return mMap ? std::string_view(mMap, mLength) : std::string_view(mCopy);
  }
  // The text as a string, for a reader that takes one; a mapped text is
  // copied and let go.
  std::string release();

 private:
  void unmap();

  std::string mCopy;
  const char* mMap = nullptr;
  std::size_t mLength = 0;
};

#endif
