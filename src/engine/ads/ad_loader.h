// The simulated network's worker thread: requests go in with the outcome already decided (the
// decision needs the engine's random numbers, which belong to the main thread), the worker
// prepares the advertisement and hands the result back once the request's latency has passed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads.h"

namespace bg {

class AdLoader {
 public:
  // Game: latency counted on the clock the main thread passes to TakeResults (headless runs
  // repeat exactly). Real: latency counted in wall-clock time, as a network would take it.
  enum class Clock { Game, Real };
  using RealTime = std::chrono::steady_clock::time_point;

  struct Request {
    uint64_t slot = 0;
    uint64_t serial = 0;  // orders requests that fall due together
    double due = 0;       // Game clock
    RealTime dueReal{};   // Real clock
    AdErrorCode outcome = AdErrorCode::None;
    std::string failureMessage;
    std::string unitId;
  };
  struct Result {
    uint64_t slot = 0;
    AdErrorCode error = AdErrorCode::None;
    std::string message;   // failure text
    std::string headline;  // what a filled advertisement shows
  };

  explicit AdLoader(Clock clock);
  ~AdLoader();
  AdLoader(const AdLoader&) = delete;
  AdLoader& operator=(const AdLoader&) = delete;

  Clock clock() const { return clock_; }
  // Main thread.
  void Submit(Request request);
  // Main thread: appends the results that are due. With the Game clock it first waits for the
  // worker to finish every request due by `now`, so what arrives does not depend on timing.
  void TakeResults(double now, std::vector<Result>& out);

 private:
  static bool Later(const Request& a, const Request& b);
  void Run();
  bool NextIsDue(std::unique_lock<std::mutex>& lock);
  bool CaughtUp(double now) const;
  static Result Prepare(const Request& request);

  const Clock clock_;
  std::mutex mutex_;
  std::condition_variable wake_;  // worker: new request, new clock value or stop
  std::condition_variable done_;  // main thread: a result is ready
  std::vector<Request> queue_;    // a heap, earliest first
  std::vector<Result> results_;
  double now_ = 0;  // Game clock as last passed in
  int working_ = 0;
  bool stop_ = false;
  std::atomic<int> outstanding_{0};  // submitted, result not taken yet
  std::thread worker_;
};

}  // namespace bg
