// Playing sounds allocates nothing: the game calls these every frame and the mixer renders on
// the audio thread.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_system.h"
#include "support/allocation_counter.h"

namespace bg {
namespace {

TEST(AudioAllocation, SteadyPlayingAndMixingAllocateNothing) {
  test::AllocationCounter::Start();  // the counter must see allocations, or 0 proves nothing
  int* volatile probe = new int(1);
  delete probe;
  ASSERT_EQ(test::AllocationCounter::Stop(), 1);

  Engine engine;
  AudioSystem audio(engine);
  const SoundId roll = audio.Find("roll"), thud = audio.Find("thud");
  std::vector<float> out(512);

  test::AllocationCounter::Start();
  LoopHandle loop = audio.StartLoop(roll, 0.5f, 1);
  for (int frame = 0; frame < 200; ++frame) {
    audio.SetLoop(loop, 0.5f, 1 + 0.01f * static_cast<float>(frame % 50));
    if (frame % 20 == 0) audio.PlayOneShot(thud, 0.7f, 1);
    if (frame % 60 == 59) {
      audio.StopLoop(loop);
      loop = audio.StartLoop(roll, 0.5f, 1);
    }
    audio.PlayClick();
    audio.EndFrame();
    audio.Render(out.data(), static_cast<int>(out.size()));
  }
  EXPECT_EQ(test::AllocationCounter::Stop(), 0);
}

}  // namespace
}  // namespace bg
