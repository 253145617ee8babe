// The audio service: the sound bank, the mixer and, in the window build, the SDL audio device
// that plays it. Game calls become mixer commands: without a device they apply at once (tests
// render the mixer into buffers, deterministically); with one they pass through a lock-free
// queue that the audio thread drains before each buffer. Each frame the global volume follows
// the device service.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/audio/audio_command_queue.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/engine_hook.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace bg {

class AudioSystem final : public Audio, public EngineHook {
 public:
  // With the synthesised sounds. The owner adds it to the engine's hooks (for the volume).
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Every "*.wav" in `folder` (none when it does not exist), in name order. A file that cannot
  // be read writes one log line naming it, and that sound is missing. Returns the count loaded.
  int LoadSoundFolder(const std::string& folder);
  SoundBank& sounds() { return bank_; }

  // Opens the default output (window build only); false with `error` when there is none, and
  // the game goes on silently.
  bool OpenDevice(std::string& error);
  bool deviceOpen() const { return device_ != 0; }

  SoundId Find(std::string_view name) const override { return bank_.Find(name); }
  void PlayOneShot(SoundId sound, float volume, float pitch) override;
  LoopHandle StartLoop(SoundId sound, float volume, float pitch) override;
  void SetLoop(LoopHandle loop, float volume, float pitch) override;
  void StopLoop(LoopHandle loop) override;
  void PlayClick() override;

  // The volume and pitch last asked of the first playing loop of `sound`; false when none plays.
  bool LoopSettings(SoundId sound, float& volume, float& pitch) const;
  // For tests: the one-shots asked for so far, and the last of them.
  struct OneShots {
    int count = 0;
    SoundId sound;
  };
  const OneShots& oneShots() const { return lastOneShot_; }
  // Commands refused because the audio thread had not drained the queue.
  int droppedCommands() const { return dropped_; }

  // EngineHook: follows Device::audioVolume().
  void EndFrame() override;

  // For tests and tools: mono samples straight from the mixer (only without a device).
  void Render(float* out, int frames);
  const Mixer& mixer() const { return mixer_; }

 private:
  struct LoopSlot {
    bool used = false;
    uint16_t generation = 0;  // tells a stopped loop's handle from its slot's next loop
    SoundId sound;
    float volume = 0, pitch = 1;
  };
  static void Callback(void* self, unsigned char* stream, int bytes);
  void Submit(const AudioCommand& command);
  LoopSlot* SlotOf(LoopHandle loop, int& slot);

  Engine& engine_;
  SoundBank bank_;
  Mixer mixer_;
  AudioCommandQueue queue_;
  std::array<LoopSlot, Mixer::kLoopSlots> loops_{};
  int nextSlot_ = 0;
  SoundId click_;
  float volume_ = 1;
  int dropped_ = 0;
  OneShots lastOneShot_;
  unsigned device_ = 0;  // SDL_AudioDeviceID, 0 = none
  bool sdlAudioStarted_ = false;
  int channels_ = 2;
};

}  // namespace bg
