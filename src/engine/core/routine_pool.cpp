#include <cstdlib>
#include <new>

#include "platform/routine.h"

namespace bg {
namespace {

// Size classes of 64 bytes up to 4 KiB; larger frames go straight to the heap.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;
// An empty class takes this much from the heap at once: a component that starts a routine every
// frame for a while (a crash's two seconds start about 120) then costs one allocation, not one a
// frame. Slabs stay with the pool, as freed frames do.
constexpr std::size_t kSlabBytes = 16 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct PoolState {
  FreeBlock* freeLists[kClasses] = {};
  std::size_t heapAllocations = 0;
};

PoolState& State() {
  static PoolState state;
  return state;
}

std::size_t ClassOf(std::size_t size) {
  return (size + kGranule - 1) / kGranule - 1;
}

// Threads a new slab of class `c` onto its (empty) free list.
void Refill(PoolState& s, std::size_t c) {
  const std::size_t block = (c + 1) * kGranule;
  const std::size_t count = kSlabBytes / block;
  auto* slab = static_cast<char*>(std::malloc(block * count));
  if (!slab) throw std::bad_alloc();
  for (std::size_t i = count; i-- > 0;)
    s.freeLists[c] = new (slab + i * block) FreeBlock{s.freeLists[c]};
  ++s.heapAllocations;
}

}  // namespace

void* RoutinePool::Allocate(std::size_t size) {
  std::size_t c = ClassOf(size);
  PoolState& s = State();
  if (c >= kClasses) {
    ++s.heapAllocations;
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
  }
  if (!s.freeLists[c]) Refill(s, c);
  FreeBlock* b = s.freeLists[c];
  s.freeLists[c] = b->next;
  return b;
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

std::size_t RoutinePool::heapAllocations() {
  return State().heapAllocations;
}

}  // namespace bg
