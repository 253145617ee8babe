#include "engine/ads/ad_loader.h"

#include <algorithm>
#include <utility>

namespace bg {

AdLoader::AdLoader(Clock clock) : clock_(clock), worker_([this] { Run(); }) {}

AdLoader::~AdLoader() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

bool AdLoader::Later(const Request& a, const Request& b) {
  if (a.due != b.due) return a.due > b.due;
  if (a.dueReal != b.dueReal) return a.dueReal > b.dueReal;
  return a.serial > b.serial;
}

void AdLoader::Submit(Request request) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(request));
    std::push_heap(queue_.begin(), queue_.end(), Later);
  }
  outstanding_.fetch_add(1, std::memory_order_relaxed);
  wake_.notify_all();
}

void AdLoader::TakeResults(double now, std::vector<Result>& out) {
  // Steady frames without advertisements in flight take no lock.
  if (outstanding_.load(std::memory_order_relaxed) == 0) return;
  std::unique_lock lock(mutex_);
  if (clock_ == Clock::Game) {
    now_ = now;
    wake_.notify_all();
    done_.wait(lock, [&] { return CaughtUp(now); });
  }
  for (Result& r : results_)
    out.push_back(std::move(r));
  outstanding_.fetch_sub(static_cast<int>(results_.size()), std::memory_order_relaxed);
  results_.clear();
}

bool AdLoader::CaughtUp(double now) const {
  return working_ == 0 && (queue_.empty() || queue_.front().due > now);
}

void AdLoader::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (!NextIsDue(lock)) continue;
    std::pop_heap(queue_.begin(), queue_.end(), Later);
    Request request = std::move(queue_.back());
    queue_.pop_back();
    ++working_;
    lock.unlock();
    Result result = Prepare(request);
    lock.lock();
    --working_;
    results_.push_back(std::move(result));
    done_.notify_all();
  }
}

// Waits (releasing the lock) until something may have changed when the earliest request is
// not due yet.
bool AdLoader::NextIsDue(std::unique_lock<std::mutex>& lock) {
  if (queue_.empty()) {
    done_.notify_all();  // a main thread waiting to catch up may go on
    wake_.wait(lock);
    return false;
  }
  const Request& next = queue_.front();
  if (clock_ == Clock::Real) {
    // A copy: the wait reads its deadline again after waking, when a Submit may have moved the
    // queue's storage.
    const RealTime due = next.dueReal;
    if (std::chrono::steady_clock::now() >= due) return true;
    wake_.wait_until(lock, due);
    return false;
  }
  if (next.due <= now_) return true;
  done_.notify_all();
  wake_.wait(lock);
  return false;
}

AdLoader::Result AdLoader::Prepare(const Request& request) {
  Result r;
  r.slot = request.slot;
  r.error = request.outcome;
  switch (request.outcome) {
    case AdErrorCode::None:
      r.headline = "Test advertisement " + std::to_string(request.serial);
      break;
    case AdErrorCode::InvalidRequest:
      r.message = "Invalid request: the ad unit ID is empty";
      break;
    case AdErrorCode::NetworkError:
      r.message = request.failureMessage;
      break;
    case AdErrorCode::NoFill:
      r.message = "No fill";
      break;
  }
  return r;
}

}  // namespace bg
