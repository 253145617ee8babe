#include <cstdlib>
#include <new>

#include "platform/routine.h"

namespace bg {
namespace {

// Size classes of 64 bytes up to 4 KiB; larger frames go straight to the heap.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;

struct FreeBlock {
  FreeBlock* next;
};

struct PoolState {
  FreeBlock* freeLists[kClasses] = {};
  std::size_t heapBlocks = 0;
};

PoolState& State() {
  static PoolState state;
  return state;
}

std::size_t ClassOf(std::size_t size) {
  return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* RoutinePool::Allocate(std::size_t size) {
  std::size_t c = ClassOf(size);
  PoolState& s = State();
  if (c < kClasses && s.freeLists[c]) {
    FreeBlock* b = s.freeLists[c];
    s.freeLists[c] = b->next;
    return b;
  }
  ++s.heapBlocks;
  std::size_t rounded = c < kClasses ? (c + 1) * kGranule : size;
  void* p = std::malloc(rounded);
  if (!p) throw std::bad_alloc();
  return p;
}

void RoutinePool::Release(void* block, std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    std::free(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = State().freeLists[c];
  State().freeLists[c] = b;
}

std::size_t RoutinePool::heapBlocks() {
  return State().heapBlocks;
}

}  // namespace bg
