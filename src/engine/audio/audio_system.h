// The audio service: owns the synthesiser and, in the window build, the SDL audio device that
// plays it. Each frame it takes the global volume from the device service. Without an opened
// device nothing is heard, but the mixer works the same (tests render it into buffers).
#pragma once

#include <string>

#include "engine/audio/synth_mixer.h"
#include "engine/core/engine_hook.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace bg {

class AudioSystem final : public Audio, public EngineHook {
 public:
  // The owner adds it to the engine's hooks (for the per-frame volume).
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Opens the default output (window build only); false with `error` when there is none, and
  // the game goes on silently.
  bool OpenDevice(std::string& error);
  bool deviceOpen() const { return device_ != 0; }

  void PlayClick() override;
  void SetRollSpeed(float metresPerSecond) override;
  void SetWind(float amount) override;
  void PlayThud(float strength) override;
  void SetVolume(float volume);

  // EngineHook: follows Device::audioVolume().
  void EndFrame() override;

  // For tests and tools: mono samples straight from the mixer (only without a device).
  void Render(float* out, int frames);
  const SynthMixer& mixer() const { return mixer_; }

 private:
  class DeviceLock;
  static void Callback(void* self, unsigned char* stream, int bytes);

  Engine& engine_;
  SynthMixer mixer_;
  unsigned device_ = 0;  // SDL_AudioDeviceID, 0 = none
  bool sdlAudioStarted_ = false;
  int channels_ = 2;
};

}  // namespace bg
