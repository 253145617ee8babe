// Hands mixer commands from the main thread to the audio thread without locks: one writer, one
// reader, a fixed ring, so neither side ever waits or allocates. A full ring refuses the command
// (the audio thread drains it every few milliseconds, so it fills only while playback stalls).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "engine/audio/mixer.h"

namespace bg {

struct AudioCommand {
  enum class Kind { PlayOneShot, StartLoop, SetLoop, StopLoop, SetMasterVolume };
  Kind kind = Kind::PlayOneShot;
  int slot = 0;  // loops only
  SoundSamples sound;
  float volume = 1, pitch = 1;

  void ApplyTo(Mixer& mixer) const;
};

class AudioCommandQueue {
 public:
  static constexpr std::size_t kCapacity = 1024;

  // Main thread. False when the ring is full.
  bool Push(const AudioCommand& command);
  // Audio thread. False when there is nothing to take.
  bool Pop(AudioCommand& command);

 private:
  std::array<AudioCommand, kCapacity> ring_{};
  // Counters only grow; the slot is the counter modulo the capacity.
  std::atomic<std::size_t> written_{0}, read_{0};
};

}  // namespace bg
