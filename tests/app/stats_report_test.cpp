// Frame-time percentiles come from the kept frames by nearest rank, and the report has a line per
// phase. Durations are fed in by hand: nothing here depends on the machine's speed.
#include "app/stats_report.h"

#include <gtest/gtest.h>

#include <chrono>

namespace bg {
namespace {

using std::chrono::milliseconds;

void Frame(FrameTimer& timer, int physicsMs) {
  timer.BeginFrame();
  timer.Add(FramePhase::Physics, milliseconds(physicsMs));
  timer.Add(FramePhase::Physics, milliseconds(1));  // phases add up over a frame's steps
  timer.EndFrame();
}

TEST(FrameTimer, PercentilesAreNearestRanksOfTheKeptFrames) {
  FrameTimer timer;
  EXPECT_EQ(timer.Percentiles(FramePhase::Physics).p99, 0) << "no frames yet";
  // 1..100 ms, shuffled by a stride coprime to 100 so that order cannot matter.
  for (int i = 0; i < 100; ++i)
    Frame(timer, (i * 37) % 100);
  PhasePercentiles p = timer.Percentiles(FramePhase::Physics);
  EXPECT_FLOAT_EQ(p.median, 50);
  EXPECT_FLOAT_EQ(p.p95, 95);
  EXPECT_FLOAT_EQ(p.p99, 99);
  EXPECT_EQ(timer.Percentiles(FramePhase::Rendering).p99, 0);
  EXPECT_GE(timer.Percentiles(FramePhase::Whole).median, 0);

  // The ring keeps the last kCapacity frames: slow frames of the past fall out of it.
  for (std::size_t i = 0; i < FrameTimer::kCapacity; ++i)
    Frame(timer, 2);
  p = timer.Percentiles(FramePhase::Physics);
  EXPECT_FLOAT_EQ(p.p99, 3);
  EXPECT_EQ(timer.framesTimed(), 100 + FrameTimer::kCapacity);
}

TEST(StatsReport, NamesEveryPhaseAndThePeakMemory) {
  FrameTimer timer;
  Frame(timer, 4);
  const std::string rendered = FormatFrameStats(timer, true, 2048);
  for (const char* text : {"1 frames", "frame ", "physics ", "components ", "animation ",
                           "rendering ", "peak memory 2.0 MB"}) {
    EXPECT_NE(rendered.find(text), std::string::npos) << text << " in\n" << rendered;
  }
  EXPECT_NE(rendered.find("5.000"), std::string::npos) << rendered;
  EXPECT_NE(FormatFrameStats(timer, false, 0).find("rendering  not rendered"), std::string::npos);
}

TEST(StatsReport, PeakMemoryOfThisProcessIsReadable) {
  EXPECT_GT(PeakMemoryKilobytes(), 0);
}

}  // namespace
}  // namespace bg
