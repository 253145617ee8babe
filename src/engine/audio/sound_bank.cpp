/*
 * Decodes WAV files to mono float samples at the bank's rate and keeps them under unique names.
 * LoadWav runs the whole path: decode through SDL, resample, check, then hand the result to Add,
 * which appends it. A sound's id is its index in the list, and Get turns that index back into a
 * pointer and length for the mixer to play.
 */
#include "engine/audio/sound_bank.h"

#include <SDL.h>

#include <filesystem>

namespace bg {
namespace {

// Any WAV SDL can read, as mono 32-bit float at its own rate. SDL's stream converts the sample
// format and channels only: its resampler keeps back part of the tail, which a short sound
// cannot spare.
bool DecodeWav(const std::string& path, std::vector<float>& out, int& rate, std::string& error) {
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes)) {
    error = SDL_GetError();
    return false;
  }
  rate = spec.freq;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq);
  // The flush makes SDL convert what it still buffers, so the byte count read next covers the
  // whole file. The chain stops at the first failure, a null stream included.
  bool ok = stream && SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 &&
            SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
    const int want = static_cast<int>(out.size() * sizeof(float));
    ok = SDL_AudioStreamGet(stream, out.data(), want) == want;
  }
  if (!ok) error = std::string("cannot convert it: ") + SDL_GetError();
  if (stream) SDL_FreeAudioStream(stream);
  SDL_FreeWAV(data);
  return ok;
}

// Linear interpolation, as the mixer itself reads samples between two neighbours.
std::vector<float> Resample(const std::vector<float>& in, int from, int to) {
  if (from == to || in.empty()) return in;
  // Input samples per output sample: going from 24000 to 48000 gives 0.5, so 100 samples become
  // 200.
  const double step = static_cast<double>(from) / to;
  const auto length = static_cast<std::size_t>(static_cast<double>(in.size()) / step);
  std::vector<float> out(length);
  for (std::size_t i = 0; i < length; ++i) {
    const double at = static_cast<double>(i) * step;
    const auto k = static_cast<std::size_t>(at);
    // The last sample has no right neighbour and blends towards silence: with 100 samples at step
    // 0.5, i = 199 gives at = 99.5 and k = 99, so the result is half of in[99].
    const float a = in[k], b = k + 1 < in.size() ? in[k + 1] : 0.0f;
    out[i] = a + (b - a) * static_cast<float>(at - static_cast<double>(k));
  }
  return out;
}

bool ConvertWav(const std::string& path, int rate, std::vector<float>& out, std::string& error) {
  int fileRate = 0;
  std::vector<float> decoded;
  if (!DecodeWav(path, decoded, fileRate, error)) return false;
  out = Resample(decoded, fileRate, rate);
  return true;
}

}  // namespace

SoundId SoundBank::Add(std::string name, std::vector<float> samples) {
  if (samples.empty() || Find(name).valid()) return {};
  // Each Sound has its own heap block, so when the list grows only the pointers move and sample
  // addresses already handed out by Get stay valid.
  sounds_.push_back(std::make_unique<Sound>(Sound{std::move(name), std::move(samples)}));
  return {size() - 1};
}

bool SoundBank::LoadWav(const std::string& path, std::string& error) {
  const std::string name = std::filesystem::path(path).stem().string();
  std::vector<float> samples;
  std::string why;
  if (!ConvertWav(path, sampleRate_, samples, why)) {
    error = "sound " + path + ": " + why + "; the sound \"" + name + "\" is missing";
    return false;
  }
  if (samples.empty()) {
    error = "sound " + path + ": no samples; the sound \"" + name + "\" is missing";
    return false;
  }
  // Add would refuse a taken name or empty samples too, but without a reason; testing both here
  // gives each its own message and lets Add's result go unused.
  if (Find(name).valid()) {
    error = "sound " + path + ": a sound named \"" + name + "\" exists already; file ignored";
    return false;
  }
  Add(name, std::move(samples));
  return true;
}

SoundId SoundBank::Find(std::string_view name) const {
  for (std::size_t i = 0; i < sounds_.size(); ++i)
    if (sounds_[i]->name == name) return {static_cast<int>(i)};
  return {};
}

SoundSamples SoundBank::Get(SoundId id) const {
  if (id.index < 0 || id.index >= size()) return {};
  const std::vector<float>& s = sounds_[static_cast<std::size_t>(id.index)]->samples;
  return {s.data(), static_cast<int>(s.size())};
}

}  // namespace bg
