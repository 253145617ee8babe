// The sound assets by name: mono samples at the mixer's rate. Sounds are only ever added, and
// each one's samples stay where they are for the bank's life, so voices on the audio thread can
// play them while the main thread adds more.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/mixer.h"
#include "platform/audio.h"

namespace bg {

class SoundBank {
 public:
  explicit SoundBank(int sampleRate) : sampleRate_(sampleRate) {}

  int sampleRate() const { return sampleRate_; }
  // Invalid when the name is taken (a sound that may be playing is never replaced) or there are
  // no samples.
  SoundId Add(std::string name, std::vector<float> samples);
  // Reads a WAV file (any format SDL reads) and converts it once to the bank's format, named
  // after the file without ".wav". False with `error` naming the file when it cannot be used.
  bool LoadWav(const std::string& path, std::string& error);
  SoundId Find(std::string_view name) const;
  // Empty samples for an invalid id.
  SoundSamples Get(SoundId id) const;
  int size() const { return static_cast<int>(sounds_.size()); }

 private:
  struct Sound {
    std::string name;
    std::vector<float> samples;
  };
  int sampleRate_;
  std::vector<std::unique_ptr<Sound>> sounds_;
};

}  // namespace bg
