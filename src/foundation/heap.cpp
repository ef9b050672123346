// The heap on huge pages: one large growth of the brk heap, marked.
#include "heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

// gcc says so by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLOVIK_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define PLOVIK_SANITIZER_ALLOCATOR 1
#endif
#endif

bool preferHugePages(std::size_t reserve) {
#if defined(PLOVIK_SANITIZER_ALLOCATOR)
  // The sanitizers bring their own allocator, which has no brk heap.
  (void)reserve;
  return false;
#else
  // The kernel marks a range of the heap, not its later growth: the brk
  // area that grows past a marked range is a new one, unmarked.  So the
  // heap is made to grow once by all it is likely to need (reserved, not
  // touched: only pages written to cost memory), and a trim must not give
  // the reserve back.
  if (reserve > static_cast<std::size_t>(INT32_MAX) / 2 ||
      mallopt(M_TOP_PAD, static_cast<int>(reserve)) != 1 ||
      mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * reserve)) != 1)
    return false;

  // Small blocks come from the top of the heap; once the top is used up the
  // heap grows, by the reserve.  The blocks go back at once.
  char* const before = static_cast<char*>(sbrk(0));
  if (before == reinterpret_cast<char*>(-1)) return false;
  const int kBlocks = 64;
  void* blocks[kBlocks] = {};
  for (int i = 0; i < kBlocks && sbrk(0) == before; ++i) blocks[i] = malloc(64 * 1024);
  char* const after = static_cast<char*>(sbrk(0));
  for (void* block : blocks) free(block);

  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(before) + page - 1) / page * page;
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(after);
  if (end <= start) return false;
  return madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
#endif
}
