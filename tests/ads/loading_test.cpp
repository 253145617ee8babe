/*
 * Checks how simulated ads load: when a result arrives, on which thread and in which part of the
 * frame, what a failure reports, and how scene settings and the random seed shape the outcome.
 * Most tests build a world, adjust its network, subscribe before calling Load and then run frames,
 * because results are delivered by frames and not by the call. Game-clock tests can therefore
 * count exact frames, while the two real-clock tests poll against a ten-second limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "ads_world.h"
#include "engine/ads/ad_loader.h"
#include "engine/ads/simulated_ad_network.h"
#include "platform/ui.h"

namespace bg {
namespace {

using test::AdEventLog;
using test::AdsWorld;
using test::kFrame;

TEST(AdLoading, CompletesAfterTheLatencyInGameTime) {
  AdsWorld world;
  world.network().latency = 0.5f;  // four frames
  auto ad = world.ads.CreateInterstitial("unit-interstitial");
  AdEventLog events;
  events.Attach(*ad, world.engine);
  world.Frame();
  ad->Load(AdRequest::Default());  // during frame 0's aftermath: at time 0.125

  // The load is due at 0.125 + 0.5 = 0.625. These three frames reach 0.25, 0.375 and 0.5, so the
  // ad must still be unready. The event's frame is 4 because frame 0 ran before the load.
  world.Frames(3);
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_EQ(events.size(), 0u);
  world.Frame();  // time 0.625
  EXPECT_TRUE(ad->IsLoaded());
  ASSERT_EQ(events.kinds(), std::vector{AdEventKind::Loaded});
  EXPECT_EQ(events.entries[0].frame, 4);
  EXPECT_EQ(ad->unitId(), "unit-interstitial");
}

TEST(AdLoading, DefaultsFillEveryRequestQuickly) {
  AdsWorld world;  // no network settings in the scene
  auto ad = world.ads.CreateRewarded("unit-rewarded");
  ad->Load(AdRequest::Default());
  // At 0.125 s a frame, the bound below allows four frames. An ad that never loads stops at the
  // 400-frame limit and fails it.
  const int frames = world.FramesUntil([&] { return ad->IsLoaded(); });
  EXPECT_LE(frames * kFrame, 0.5f);
  EXPECT_TRUE(ad->IsLoaded());
}

// One row of the failure table. The name becomes the test's suffix, so it must be unique and made
// of letters and digits.
struct FailureCase {
  const char* name;
  const char* unitId;
  float failureRate, fillRate;
  AdErrorCode error;
  const char* message;
};

class AdLoadFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AdLoadFailures, ReportTheCauseAndLeaveTheAdUnready) {
  const FailureCase& c = GetParam();
  AdsWorld world;
  world.network().failureRate = c.failureRate;
  world.network().fillRate = c.fillRate;
  // Set for every row, though just the network failure expects this text; the other causes must
  // report their own.
  world.network().failureMessage = "Timed out";
  auto ad = world.ads.CreateBanner(c.unitId, AdSize::Banner, AdPosition::Top);
  AdEventLog events;
  events.Attach(*ad, world.engine);
  ad->Load(AdRequest::Default());
  world.FramesUntil([&] { return events.size() > 0; });

  ASSERT_EQ(events.kinds(), std::vector{AdEventKind::FailedToLoad});
  EXPECT_EQ(events.entries[0].event.error, c.error);
  EXPECT_EQ(events.entries[0].event.message, c.message);
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_FALSE(world.Visible("AdBanner"));
}

// Rates of 0 and 1 make each outcome certain, so no seed is needed. Each row has a single cause:
// the empty ID comes with rates that would otherwise succeed, the network failure with a full fill
// rate, and the missing fill with no network failures.
const FailureCase kFailures[] = {
    {"EmptyUnitId", "", 0, 1, AdErrorCode::InvalidRequest,
     "Invalid request: the ad unit ID is empty"},
    {"NetworkFailure", "unit", 1, 1, AdErrorCode::NetworkError, "Timed out"},
    {"NoFill", "unit", 0, 0, AdErrorCode::NoFill, "No fill"},
};
INSTANTIATE_TEST_SUITE_P(Table, AdLoadFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AdLoading, AFailedLoadCanBeRetried) {
  AdsWorld world;
  world.network().fillRate = 0;
  auto ad = world.ads.CreateInterstitial("unit");
  AdEventLog events;
  events.Attach(*ad, world.engine);
  ad->Load(AdRequest::Default());
  // Waits on the event count, since IsLoaded stays false after a failure and could not show that
  // the request has ended.
  world.FramesUntil([&] { return events.size() == 1; });
  world.network().fillRate = 1;
  ad->Load(AdRequest::Default());
  world.FramesUntil([&] { return events.size() == 2; });
  EXPECT_EQ(events.kinds(), (std::vector{AdEventKind::FailedToLoad, AdEventKind::Loaded}));
  EXPECT_TRUE(ad->IsLoaded());
}

TEST(AdLoading, ARequestInFlightIgnoresAnotherAndReadinessSurvivesLaterFailures) {
  AdsWorld world;
  auto ad = world.ads.CreateRewarded("unit");
  AdEventLog events;
  events.Attach(*ad, world.engine);
  ad->Load(AdRequest::Default());
  // Made before any frame has run, so the first request is still pending; a second Loaded event in
  // the list would mean that both were accepted.
  ad->Load(AdRequest::Default());
  world.Frames(20);
  EXPECT_EQ(events.kinds(), std::vector{AdEventKind::Loaded});

  // The first load is over, so this request is accepted and fails. The ad that is already loaded
  // must stay ready.
  world.network().failureRate = 1;
  ad->Load(AdRequest::Default());
  world.Frames(20);
  EXPECT_EQ(events.kinds(), (std::vector{AdEventKind::Loaded, AdEventKind::FailedToLoad}));
  EXPECT_TRUE(ad->IsLoaded());
}

// Records the phase of the frame it last saw, so that a handler can tell where it runs.
class PhaseProbe : public Component {
 public:
  // Starts below frame 0, so a phase that has not run yet cannot be taken for one that has.
  int64_t lastStepFrame = -1;
  int64_t lastFrame = -1;
  void OnPhysicsStep() override { lastStepFrame = engine().time().frameCount(); }
  void OnFrame() override { lastFrame = engine().time().frameCount(); }
};

TEST(AdEvents, ArriveOnTheMainThreadBetweenPhysicsAndTheFrameUpdates) {
  AdsWorld world;
  PhaseProbe* probe = world.engine.scene().CreateObject("Probe")->AddComponent<PhaseProbe>();
  auto ad = world.ads.CreateInterstitial("unit");
  // Counts the calls, because the checks inside the handler would pass unnoticed if it never ran.
  int handled = 0;
  ad->Subscribe(AdEventKind::Loaded, [&](const AdEvent&) {
    const int64_t frame = world.engine.time().frameCount();
    EXPECT_EQ(std::this_thread::get_id(), world.mainThread);
    EXPECT_FALSE(world.engine.time().inPhysicsStep());
    EXPECT_EQ(probe->lastStepFrame, frame);  // this frame's steps ran
    EXPECT_LT(probe->lastFrame, frame);      // its updates did not
    ++handled;
  });
  world.network().latency = 0;
  // Gives the probe a frame to record. The result then arrives in frame 1, where the handler
  // should see a last step of 1 and a last update of 0.
  world.Frame();
  ad->Load(AdRequest::Default());
  EXPECT_EQ(handled, 0);  // never from inside the call
  world.Frame();
  EXPECT_EQ(handled, 1);
}

TEST(AdEvents, RealClockLoadsOnTheWorkerAndDeliversOnTheMainThread) {
  AdsWorld world(AdLoader::Clock::Real);
  world.network().latency = 0.05f;
  auto ad = world.ads.CreateInterstitial("unit");
  AdEventLog events;
  events.Attach(*ad, world.engine);
  // Taken before Load, so the time measured at the end includes the whole latency. Only the lower
  // bound of 50 ms is checked, as a busy machine may take longer.
  const auto start = std::chrono::steady_clock::now();
  ad->Load(AdRequest::Default());
  while (events.size() == 0 &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    world.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(events.kinds(), std::vector{AdEventKind::Loaded});
  EXPECT_TRUE(events.entries[0].onMainThread);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

// The worker waits for the earliest request's deadline while the main thread keeps submitting:
// the queue's storage moves under the wait (a fault the sanitizer build catches).
TEST(AdLoading, RealClockRequestsSubmittedDuringAWaitAllArriveInDueOrder) {
  // Drives the loader directly, without a world, so that submissions can overlap the worker's
  // wait.
  AdLoader loader(AdLoader::Clock::Real);
  const auto start = std::chrono::steady_clock::now();
  constexpr int kRequests = 64;
  for (int i = 0; i < kRequests; ++i) {
    AdLoader::Request r;
    r.slot = static_cast<uint64_t>(i);
    r.serial = static_cast<uint64_t>(i);
    // Due times run from 20 to 83 ms after the start, in the order of submission. The pauses add
    // up to at least 12.8 ms, so requests keep arriving while the first is waited for. Even if a
    // slow machine submits one late, the expected order stays the same.
    r.dueReal = start + std::chrono::milliseconds(20 + i);
    loader.Submit(std::move(r));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::vector<AdLoader::Result> results;
  while (results.size() < kRequests &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    // Results pile up in the vector over many calls; the loop ends on their total.
    loader.TakeResults(0, results);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Has to stop the test on a mismatch, since the loop below indexes all 64 entries.
  ASSERT_EQ(results.size(), static_cast<std::size_t>(kRequests));
  for (int i = 0; i < kRequests; ++i)
    EXPECT_EQ(results[static_cast<std::size_t>(i)].slot, static_cast<uint64_t>(i));
}

TEST(AdEvents, DestroyedAdsGetNothingMoreEvenFromTheirOwnHandler) {
  AdsWorld world;
  auto gone = world.ads.CreateInterstitial("unit");
  int goneEvents = 0;
  gone->Subscribe(AdEventKind::Loaded, [&](const AdEvent&) { ++goneEvents; });
  gone->Load(AdRequest::Default());
  gone.reset();  // before its load finishes

  std::unique_ptr<InterstitialAd> self = world.ads.CreateInterstitial("unit");
  int after = 0;
  // Destroys the ad from within its own delivery. The handler subscribed next is still waiting its
  // turn for the same event and must be skipped.
  self->Subscribe(AdEventKind::Loaded, [&](const AdEvent&) { self.reset(); });
  self->Subscribe(AdEventKind::Loaded, [&](const AdEvent&) { ++after; });
  self->Load(AdRequest::Default());
  // 20 frames are 2.5 s, well past the default latency, so a count of zero means the event was
  // dropped and not merely late.
  world.Frames(20);
  EXPECT_EQ(goneEvents, 0);
  EXPECT_EQ(self, nullptr);
  EXPECT_EQ(after, 0);
}

// What a run sees of the network: outcome and frame of every load.
std::vector<std::pair<AdEventKind, int64_t>> RunLoads(uint64_t seed) {
  AdsWorld world;
  // Seeded before the first load, so the draws that decide the outcomes start from a known state.
  world.engine.random().Seed(seed);
  world.network().fillRate = 0.5f;
  world.network().latency = 0.3f;
  std::vector<std::unique_ptr<InterstitialAd>> ads;
  AdEventLog events;
  for (int i = 0; i < 24; ++i) {
    ads.push_back(world.ads.CreateInterstitial("unit"));
    // All ads share one log, so its order is the order of delivery across ads.
    events.Attach(*ads.back(), world.engine);
    ads.back()->Load(AdRequest::Default());
    // One frame between loads against a latency of 0.3 s, which takes three frames (0.375 s),
    // keeps several requests in flight at once.
    world.Frame();
  }
  // Lets the last loads finish; without these frames their events would be absent from the result.
  world.Frames(10);
  std::vector<std::pair<AdEventKind, int64_t>> seen;
  for (const auto& e : events.entries)
    seen.emplace_back(e.event.kind, e.frame);
  return seen;
}

TEST(AdEvents, GameClockRunsRepeatExactly) {
  const auto first = RunLoads(7);
  // One event for each of the 24 loads, so the comparisons below cannot pass on empty lists.
  EXPECT_EQ(first.size(), 24u);
  EXPECT_EQ(first, RunLoads(7));
  // Two unrelated runs of 24 even-chance outcomes would agree about once in 16.8 million, so a
  // difference shows that the seed reaches the network.
  EXPECT_NE(first, RunLoads(8));
}

TEST(AdEvents, CertainOutcomesLeaveTheRandomNumbersAlone) {
  AdsWorld world;
  world.engine.random().Seed(3);
  auto ad = world.ads.CreateInterstitial("unit");
  ad->Load(AdRequest::Default());
  world.Frames(10);
  Random fresh(3);
  // A generator with the same seed that has drawn nothing gives the reference; a single draw made
  // by the load would shift the world's next number.
  EXPECT_EQ(world.engine.random().NextU32(), fresh.NextU32());
}

TEST(AdNetworkSettings, SceneDataOutOfRangeIsNamedAndBroughtIntoRange) {
  AdsWorld world;
  SimulatedAdNetwork& network = world.network();
  network.fillRate = 2;
  network.latency = -1;
  auto ad = world.ads.CreateInterstitial("unit");
  AdEventLog events;
  events.Attach(*ad, world.engine);
  ad->Load(AdRequest::Default());
  world.Frame();
  EXPECT_EQ(events.kinds(), std::vector{AdEventKind::Loaded});  // latency 0, always filled
  // Two settings are out of range, yet they must share one log line.
  ASSERT_EQ(world.log.size(), 1u);
  const std::string& line = world.log[0];
  // Looks for fragments, so the wording around the asset's name, the fields and the range can
  // change freely.
  for (const char* part : {"SimulatedAdNetwork 'Network'", "latency", "fillRate", "[0"})
    EXPECT_NE(line.find(part), std::string::npos) << line;
}

TEST(AdNetworkSettings, ASceneFileIsCheckedWhenItLoadsAndItsSettingsApply) {
  AdsWorld world;
  // The latency is valid and the fill rate is not, so one load tests both that good values are
  // used and that bad ones are reported.
  world.LoadScene(R"({"assets": [{"type": "SimulatedAdNetwork", "name": "Slow",
    "latency": 0.5, "fillRate": 1.5, "failureMessage": "Offline"}],
    "objects": [{"name": "A"}, {"name": "B"}]})");
  ASSERT_EQ(world.log.size(), 1u);  // once, not once per root object
  EXPECT_NE(world.log[0].find("SimulatedAdNetwork 'Slow'"), std::string::npos) << world.log[0];
  EXPECT_NE(world.log[0].find("fillRate"), std::string::npos) << world.log[0];

  auto ad = world.ads.CreateInterstitial("unit");
  ad->Load(AdRequest::Default());
  // 0.5 s at 0.125 s a frame is four frames, which shows that the latency came from the file.
  EXPECT_EQ(world.FramesUntil([&] { return ad->IsLoaded(); }), 4);
  // Using the settings must not report them a second time.
  EXPECT_EQ(world.log.size(), 1u);
}

}  // namespace
}  // namespace bg
