// Counts heap allocations, to prove that steady frames and steps allocate nothing.
//
// Include in exactly ONE source file of a program: it replaces the global operator new and
// delete for the whole program. Further files of that program define
// BG_ALLOCATION_COUNTER_CLASS_ONLY before including it and get the counter alone.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bg::test {

class AllocationCounter {
 public:
  // Allocations made by the whole program since the last Reset (counted only while counting).
  static long count() { return count_.load(std::memory_order_relaxed); }
  static void Start() {
    count_ = 0;
    counting_ = true;
  }
  static long Stop() {
    counting_ = false;
    return count();
  }
  // Whatever the state, for benchmarks that read differences.
  static void Note() {
    if (counting_.load(std::memory_order_relaxed)) count_.fetch_add(1, std::memory_order_relaxed);
  }

 private:
  static inline std::atomic<bool> counting_{false};
  static inline std::atomic<long> count_{0};
};

}  // namespace bg::test

#ifndef BG_ALLOCATION_COUNTER_CLASS_ONLY
// The replacements pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  bg::test::AllocationCounter::Note();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
// The nothrow forms too (std::stable_sort's buffer): they are counted, and what they return is
// freed by the replacements below, so they must come from malloc as well.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  bg::test::AllocationCounter::Note();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop
#endif  // BG_ALLOCATION_COUNTER_CLASS_ONLY
