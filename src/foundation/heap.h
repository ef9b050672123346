// The process heap on transparent huge pages, for a short-lived program
// that grows its heap quickly: a report of 10,000 tasks spends a third of
// its time in the page faults of a heap built 4 KiB at a time.
#ifndef PLOVIK_HEAP_H
#define PLOVIK_HEAP_H

#include <cstddef>

// Reserves the next `reserve` bytes of the heap at once and asks the kernel
// to back them with huge pages where it can.  Call it first thing in main,
// once.  Returns whether the reserved range was marked; where it cannot be
// (no brk heap, a sanitizer's allocator, huge pages off) the heap is left
// as it was, which is only slower.
bool preferHugePages(std::size_t reserve = std::size_t(256) << 20);

#endif
