#include "engine/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>

#include "platform/device.h"

namespace bg {

// Holds the audio thread off while the mixer's parameters change.
class AudioSystem::DeviceLock {
 public:
  explicit DeviceLock(unsigned device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  unsigned device_;
};

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
  if (const Device* device = engine_.services().device) mixer_.SetVolume(device->audioVolume());
}

AudioSystem::~AudioSystem() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (sdlAudioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::OpenDevice(std::string& error) {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  sdlAudioStarted_ = true;
  SDL_AudioSpec want{};
  want.freq = mixer_.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 10 ms at 48 kHz: clicks follow the press closely
  want.callback = &AudioSystem::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (id == 0) {
    error = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  device_ = id;
  channels_ = std::max<int>(1, have.channels);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioSystem::Callback(void* self, unsigned char* stream, int bytes) {
  auto& audio = *static_cast<AudioSystem*>(self);
  float* out = reinterpret_cast<float*>(stream);
  const int channels = audio.channels_;
  const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
  // Render mono into the first frames' worth of the buffer, then spread it from the back so
  // nothing is overwritten before it is read.
  audio.mixer_.Render(out, frames);
  for (int i = frames; i-- > 0;) {
    const float s = out[i];
    for (int c = channels; c-- > 0;)
      out[i * channels + c] = s;
  }
}

void AudioSystem::PlayClick() {
  DeviceLock lock(device_);
  mixer_.PlayClick();
}

void AudioSystem::SetRollSpeed(float metresPerSecond) {
  DeviceLock lock(device_);
  mixer_.SetRollSpeed(metresPerSecond);
}

void AudioSystem::SetWind(float amount) {
  DeviceLock lock(device_);
  mixer_.SetWind(amount);
}

void AudioSystem::PlayThud(float strength) {
  DeviceLock lock(device_);
  mixer_.PlayThud(strength);
}

void AudioSystem::SetVolume(float volume) {
  DeviceLock lock(device_);
  mixer_.SetVolume(volume);
}

void AudioSystem::EndFrame() {
  if (const Device* device = engine_.services().device) SetVolume(device->audioVolume());
}

void AudioSystem::Render(float* out, int frames) {
  assert(!device_ && "the device's thread is rendering");
  mixer_.Render(out, frames);
}

}  // namespace bg
