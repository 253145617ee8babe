/*
 * Checks the bounded queue that carries audio commands between threads: first filled and drained
 * on one thread, then with a writer and a reader running at once. Numbers in the slot field show
 * order and loss.
 */
#include "engine/audio/audio_command_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace bg {
namespace {

AudioCommand Numbered(int n) {
  AudioCommand c;
  c.kind = AudioCommand::Kind::SetLoop;
  c.slot = n;
  return c;
}

TEST(AudioCommandQueue, RefusesWhenFullAndKeepsOrder) {
  AudioCommandQueue q;
  for (int i = 0; i < static_cast<int>(AudioCommandQueue::kCapacity); ++i)
    ASSERT_TRUE(q.Push(Numbered(i)));
  // The refused command leaves the queue as it was: 0 is still the first out.
  EXPECT_FALSE(q.Push(Numbered(-1)));
  AudioCommand c;
  ASSERT_TRUE(q.Pop(c));
  EXPECT_EQ(c.slot, 0);
  EXPECT_TRUE(q.Push(Numbered(9999))) << "room again";
  int last = 0;
  while (q.Pop(c))
    last = c.slot;
  EXPECT_EQ(last, 9999);
  EXPECT_FALSE(q.Pop(c));
}

// The audio thread drains while the main thread writes: every command arrives once, in order.
TEST(AudioCommandQueue, HandsCommandsAcrossThreadsInOrder) {
  AudioCommandQueue q;
  constexpr int kCount = 200000;
  int received = 0;
  bool inOrder = true;
  std::thread reader([&] {
    AudioCommand c;
    while (received < kCount) {
      if (!q.Pop(c)) continue;
      inOrder &= c.slot == received;
      ++received;
    }
  });
  // The number advances only after a successful push, so a full queue means a retry and not a gap.
  for (int i = 0; i < kCount;)
    if (q.Push(Numbered(i))) ++i;
  // The join makes it sound to read the reader's plain variables here.
  reader.join();
  EXPECT_EQ(received, kCount);
  EXPECT_TRUE(inOrder);
}

}  // namespace
}  // namespace bg
