/*
 * Carries mixer commands through a fixed ring between one pushing and one popping thread, and
 * plays each back on a Mixer.
 */
#include "engine/audio/audio_command_queue.h"

namespace bg {

void AudioCommand::ApplyTo(Mixer& mixer) const {
  switch (kind) {
    case Kind::PlayOneShot:
      mixer.PlayOneShot(sound, volume, pitch);
      break;
    case Kind::StartLoop:
      mixer.StartLoop(slot, sound, volume, pitch);
      break;
    case Kind::SetLoop:
      mixer.SetLoop(slot, volume, pitch);
      break;
    case Kind::StopLoop:
      mixer.StopLoop(slot);
      break;
    case Kind::SetMasterVolume:
      mixer.SetMasterVolume(volume);
      break;
  }
}

bool AudioCommandQueue::Push(const AudioCommand& command) {
  const std::size_t written = written_.load(std::memory_order_relaxed);
  // Unsigned subtraction gives the fill level: 1024 written and 0 read is full.
  if (written - read_.load(std::memory_order_acquire) == kCapacity) return false;
  ring_[written % kCapacity] = command;
  // The release store publishes the slot filled above; Pop's acquire load pairs with it, so a
  // half-written command is not seen.
  written_.store(written + 1, std::memory_order_release);
  return true;
}

bool AudioCommandQueue::Pop(AudioCommand& command) {
  const std::size_t read = read_.load(std::memory_order_relaxed);
  if (read == written_.load(std::memory_order_acquire)) return false;
  command = ring_[read % kCapacity];
  read_.store(read + 1, std::memory_order_release);
  return true;
}

}  // namespace bg
