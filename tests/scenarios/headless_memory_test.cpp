// A long headless run that renders every frame holds its memory: the offscreen path retires each
// frame as a window's swap would, so nothing piles up in the GL driver.
#include <gtest/gtest.h>

#include <string>

#include "run_game.h"

namespace bg::testing {
namespace {

// A screenshot makes a headless run render offscreen, and it renders every frame from the first
// on; the shot is taken at the last frame so that the encoding's buffers land in both runs.
RunResult RenderedRun(const GameRunner& g, int frames) {
  const std::string seconds = std::to_string(frames / 60.0 - 1e-6);
  return g.Run({"--headless", "--scene", "Sandbox", "--frames", std::to_string(frames), "--size",
                "160x90", "--screenshot", g.Path("shot.png") + "@" + seconds});
}

TEST(HeadlessMemory, PeakOfALongRenderedRunMatchesAShortOne) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer holds freed blocks in a quarantine of hundreds of megabytes, so the peak
  // grows with the frames whatever the program does.
  GTEST_SKIP() << "peak memory means nothing under AddressSanitizer's quarantine";
#endif
  GameRunner g;
  const RunResult brief = RenderedRun(g, 120);
  ASSERT_EQ(brief.exitCode, 0) << brief.output;
  const RunResult soak = RenderedRun(g, 2400);
  ASSERT_EQ(soak.exitCode, 0) << soak.output;
  ASSERT_GT(brief.peakKilobytes, 0);
  // Twenty times the frames in the same few megabytes: frames queued without end grew the
  // driver by megabytes per game-second.
  EXPECT_LT(soak.peakKilobytes, brief.peakKilobytes + 16 * 1024)
      << "peak " << brief.peakKilobytes << " kB after 120 frames, " << soak.peakKilobytes
      << " kB after 2400";
}

}  // namespace
}  // namespace bg::testing
