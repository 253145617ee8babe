// Resumable routines: C++20 coroutines owned by the component that starts them.
//
//   Routine Blink() { co_await WaitSeconds{0.5f}; ...; co_await NextFrame{}; }
//   StartRoutine(Blink());   // runs at once up to the first wait
//
// The engine resumes a routine in the routine phase of the first frame whose (scaled) time is at
// or after the wait's end. Routines are never cancelled by the game; they end with their owner.
// Frames come from a pool, so starting one in a steady state does not touch the heap.
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

namespace bg {

class Component;

// Fixed-size-class free lists for coroutine frames. Single-threaded, class-wide.
class RoutinePool {
 public:
  static void* Allocate(std::size_t size);
  static void Release(void* block, std::size_t size);
  // Heap allocations made so far, a slab of frames counting once (for tests that prove a steady
  // state allocates nothing).
  static std::size_t heapAllocations();
};

class Routine {
 public:
  struct promise_type {
    Component* owner = nullptr;

    static void* operator new(std::size_t size) { return RoutinePool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) {
      RoutinePool::Release(block, size);
    }

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
// Registers a suspended routine with its owner's engine. Defined in the engine core.
void ScheduleAfterSeconds(Routine::Handle h, float seconds);
void ScheduleNextFrame(Routine::Handle h);
}  // namespace detail

// Suspends for `seconds` of scaled game time; resumes in the first frame at or after its end.
struct WaitSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::ScheduleAfterSeconds(h, seconds); }
  void await_resume() const noexcept {}
};

// Suspends until the routine phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::ScheduleNextFrame(h); }
  void await_resume() const noexcept {}
};

}  // namespace bg
