/*
 * Turns game calls for sounds, loops and volume into mixer commands, and feeds the mixer's output
 * to an SDL device when one is open. The calling side keeps its own record of loops and volume, so
 * it need not read the mixer. Submit picks the route: straight to the mixer without a device,
 * through the queue with one. Callback drains that queue on the audio thread before rendering.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <vector>

#include "engine/audio/synth_sounds.h"
#include "platform/device.h"

namespace bg {
namespace {

constexpr int kSampleRate = 48000;

// Handle values: slot + 1 in the low byte, the slot's generation above it; never 0.
LoopHandle MakeHandle(int slot, uint16_t generation) {
  // Slot 2 with generation 3 gives 3 * 256 + 3 = 771.
  return {static_cast<uint32_t>(generation) << 8 | static_cast<uint32_t>(slot + 1)};
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), bank_(kSampleRate), mixer_(kSampleRate) {
  AddSynthSounds(bank_);
  click_ = bank_.Find("click");
  if (const Device* device = engine_.services().device) volume_ = device->audioVolume();
  mixer_.SetMasterVolume(volume_);
}

AudioSystem::~AudioSystem() {
  // Closing the device ends the callbacks before the mixer and queue they use are destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (sdlAudioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioSystem::LoadSoundFolder(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".wav") files.push_back(entry.path().string());
  }
  // Directory order is unspecified, so sorting makes the load order repeatable.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const std::string& file : files) {
    std::string error;
    if (bank_.LoadWav(file, error)) {
      ++loaded;
    } else if (Device* device = engine_.services().device) {
      device->Log(error);
    }
  }
  return loaded;
}

bool AudioSystem::OpenDevice(std::string& error) {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("cannot start SDL audio: ") + SDL_GetError();
    return false;
  }
  // Set before the device is opened, so the destructor shuts the subsystem down even when opening
  // fails.
  sdlAudioStarted_ = true;
  SDL_AudioSpec want{};
  want.freq = mixer_.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 10 ms at 48 kHz: clicks follow the press closely
  want.callback = &AudioSystem::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Only the channel count may differ from the request; SDL converts the rate and sample format,
  // so the mixer can keep writing floats at its own rate.
  const SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (id == 0) {
    error = std::string("no output device: ") + SDL_GetError();
    return false;
  }
  // From here on the mixer belongs to the audio thread; it starts once unpaused.
  device_ = id;
  // Must be set before unpausing, because Callback divides by it.
  channels_ = std::max<int>(1, have.channels);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioSystem::Callback(void* self, unsigned char* stream, int bytes) {
  auto& audio = *static_cast<AudioSystem*>(self);
  AudioCommand command;
  while (audio.queue_.Pop(command))
    command.ApplyTo(audio.mixer_);
  float* out = reinterpret_cast<float*>(stream);
  const int channels = audio.channels_;
  // For stereo floats, 4096 bytes / 4 / 2 = 512 frames.
  const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
  // Render mono into the first frames' worth of the buffer, then spread it from the back so
  // nothing is overwritten before it is read.
  audio.mixer_.Render(out, frames);
  // With two channels, frame 2 fills samples 4 and 5, then frame 1 fills 2 and 3, so the mono
  // samples still to be read stay intact.
  for (int i = frames; i-- > 0;) {
    const float s = out[i];
    for (int c = channels; c-- > 0;)
      out[i * channels + c] = s;
  }
}

// Once a device is open the mixer may be rendering on another thread, so commands must go through
// the queue. A full queue drops the command and counts it instead of blocking the game.
void AudioSystem::Submit(const AudioCommand& command) {
  if (!device_) {
    command.ApplyTo(mixer_);
  } else if (!queue_.Push(command)) {
    ++dropped_;
  }
}

void AudioSystem::PlayOneShot(SoundId sound, float volume, float pitch) {
  const SoundSamples samples = bank_.Get(sound);
  // A sound without samples is ignored and does not count as a one-shot.
  if (!samples.data) return;
  ++lastOneShot_.count;
  lastOneShot_.sound = sound;
  Submit({AudioCommand::Kind::PlayOneShot, 0, samples, volume, pitch});
}

void AudioSystem::PlayClick() {
  PlayOneShot(click_, 1, 1);
}

LoopHandle AudioSystem::StartLoop(SoundId sound, float volume, float pitch) {
  const SoundSamples samples = bank_.Get(sound);
  if (!samples.data) return {};
  // Round the slots, so a loop just stopped can finish its fade before its slot is reused.
  for (int n = 0; n < Mixer::kLoopSlots; ++n) {
    const int slot = (nextSlot_ + n) % Mixer::kLoopSlots;
    LoopSlot& s = loops_[static_cast<std::size_t>(slot)];
    if (s.used) continue;
    // The new generation makes handles from the slot's previous loop stop matching.
    s = {true, static_cast<uint16_t>(s.generation + 1), sound, volume, pitch};
    nextSlot_ = (slot + 1) % Mixer::kLoopSlots;
    Submit({AudioCommand::Kind::StartLoop, slot, samples, volume, pitch});
    return MakeHandle(slot, s.generation);
  }
  // With each slot in use the loop is not started, and the caller gets an empty handle.
  return {};
}

AudioSystem::LoopSlot* AudioSystem::SlotOf(LoopHandle loop, int& slot) {
  // A zero handle gives slot -1 and is rejected. A stale one fails the comparison below: 771 no
  // longer matches once slot 2 reaches generation 4, whose handle is 1027.
  slot = static_cast<int>(loop.value & 0xff) - 1;
  if (slot < 0 || slot >= Mixer::kLoopSlots) return nullptr;
  LoopSlot& s = loops_[static_cast<std::size_t>(slot)];
  return s.used && MakeHandle(slot, s.generation).value == loop.value ? &s : nullptr;
}

void AudioSystem::SetLoop(LoopHandle loop, float volume, float pitch) {
  int slot = 0;
  LoopSlot* s = SlotOf(loop, slot);
  if (!s) return;
  s->volume = volume;
  s->pitch = pitch;
  Submit({AudioCommand::Kind::SetLoop, slot, {}, volume, pitch});
}

void AudioSystem::StopLoop(LoopHandle loop) {
  int slot = 0;
  LoopSlot* s = SlotOf(loop, slot);
  if (!s) return;
  // The slot is free for reuse at once, while the mixer still fades the old loop out.
  s->used = false;
  Submit({AudioCommand::Kind::StopLoop, slot, {}, 0, 1});
}

// Reports the values as requested, before the mixer clamps them; both outputs stay untouched when
// no loop matches.
bool AudioSystem::LoopSettings(SoundId sound, float& volume, float& pitch) const {
  for (const LoopSlot& s : loops_) {
    if (!s.used || s.sound.index != sound.index) continue;
    volume = s.volume;
    pitch = s.pitch;
    return true;
  }
  return false;
}

void AudioSystem::EndFrame() {
  const Device* device = engine_.services().device;
  // Sending only on a change keeps the queue from receiving a volume command each frame.
  if (!device || device->audioVolume() == volume_) return;
  volume_ = device->audioVolume();
  Submit({AudioCommand::Kind::SetMasterVolume, 0, {}, volume_, 1});
}

void AudioSystem::Render(float* out, int frames) {
  assert(!device_ && "the device's thread is rendering");
  // Release builds drop the assert, so this check still keeps two threads from rendering the same
  // mixer; the buffer is then left unwritten.
  if (device_) return;
  mixer_.Render(out, frames);
}

}  // namespace bg
