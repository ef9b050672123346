// The stored completed tasks of one project, found without reading every
// completed line: the completed files are searched for the bytes of the
// project's name, and only the lines that hold them are read.  A long
// history then costs a command that reports on one project little more
// than a pass over the files' bytes.  The line forms: doc/data-files.md.
//
// The search is exact for every line form the reader takes: a value is
// stored as its bytes, but for escapes that stand for a tab, a quote, a
// bracket, a comma or a colon; a name without them stands as it is in
// every line that carries it.  A name with one of them, and the searches
// after the first few of one lock, read every line instead (once).
#ifndef PLOVIK_COMPLETEDSEARCH_H
#define PLOVIK_COMPLETEDSEARCH_H

#include <cstddef>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PendingView.h"
#include "Task.h"

class TDB;

class CompletedSearch {
 public:
  CompletedSearch(const CompletedSearch&) = delete;
  CompletedSearch& operator=(const CompletedSearch&) = delete;
  ~CompletedSearch();

  // Facts in the order of the files, kept in the runs in which the search
  // found them: a long history is not copied into one block.
  class Found {
   public:
    class Iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = StoredFacts;
      using difference_type = std::ptrdiff_t;
      using pointer = const StoredFacts*;
      using reference = const StoredFacts&;

      reference operator*() const { return (*mRun)[mAt]; }
      pointer operator->() const { return &(*mRun)[mAt]; }
      Iterator& operator++() {
        if (++mAt == mRun->size()) {
          ++mRun;
          mAt = 0;
        }
        return *this;
      }
      bool operator==(const Iterator& other) const {
        return mRun == other.mRun && mAt == other.mAt;
      }
      bool operator!=(const Iterator& other) const { return !(*this == other); }

     private:
      friend class Found;
      using Run = std::vector<std::vector<StoredFacts>>::const_iterator;
      explicit Iterator(Run run) : mRun(run) {}
      Run mRun;
      std::size_t mAt = 0;
    };

    Iterator begin() const { return Iterator(mRuns.begin()); }
    Iterator end() const { return Iterator(mRuns.end()); }
    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }

   private:
    friend class CompletedSearch;
    // Takes `run` in after the others; an empty one is left out, so that
    // every run the iterator enters holds a fact.
    void take(std::vector<StoredFacts>&& run);
    void push_back(const StoredFacts& facts);

    std::vector<std::vector<StoredFacts>> mRuns;
    std::size_t mSize = 0;
  };

  // The facts of every stored completed task whose project is exactly
  // `project`, in the order of the files.  Valid until the next lock,
  // commit or gc.  A line that holds the name and cannot be read throws as
  // a load does: the parser's text + " in <file> at line <n>".
  const Found& withProject(std::string_view project);

  // The most bytes the search compares in one round (32, 16 or 1; 0, the
  // default, for the widest this processor has), for tests of the narrower
  // searches; returns the one it replaces.
  static int setSearchWidth(int bytes);

 private:
  friend class TDB;
  class Bytes;
  explicit CompletedSearch(TDB& tdb);

  // Forgets what was found, once the files or the lists change.
  void forget();
  // The bytes of the completed file of this location, read at the first
  // call of a lock.
  const Bytes& bytesOf(std::size_t location);
  // Gives every task line of the completed files to `take(line, where)`,
  // in the order of the files; where() is the " in <file> at line <n>" of a
  // message about the line.
  template <class Take>
  void forEachLine(Take take);
  // The facts of one task line, pointing into the line or, where it had to
  // be parsed, into its task, which is kept until forget().
  template <class Where>
  StoredFacts factsOf(std::string_view line, Where where);
  // Every line read once: the facts of every project not searched yet.
  void readEveryLine();

  TDB& mTdb;
  // Per project searched (or every project, once mReadEvery), its facts.
  std::map<std::string, Found, std::less<>> mFound;
  bool mReadEvery = false;
  int mSearches = 0;
  // What the facts point into: the files' bytes (one a location), and the
  // lines that had to be parsed.
  std::vector<std::unique_ptr<Bytes>> mBytes;
  std::deque<Task> mParsed;
};

#endif
