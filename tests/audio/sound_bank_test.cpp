/*
 * Checks loading of WAV files into the sound bank, from generated files, damaged ones and the
 * project's own content. SineWav builds the bytes in memory, Write puts them in a temporary
 * folder, and the bank then loads them under the file name without its extension. Single files go
 * through SoundBank::LoadWav, which returns its error as text, while AudioSystem::LoadSoundFolder
 * takes a whole folder, logs the failures and returns how many sounds it loaded.
 */
#include "engine/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/device/desktop_device.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

namespace bg {
namespace {

constexpr int kRate = 48000;

// Appends the low bytes of value, least significant first, as WAV stores its numbers: 16 in 4
// bytes becomes 10 00 00 00 in hex.
void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16-bit PCM WAV file of a sine wave, every channel alike.
std::string SineWav(int rate, int channels, float seconds, float hz, float level) {
  const auto frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
  std::string w = "RIFF";
  // The RIFF size counts what follows its own field: 4 bytes for WAVE, 24 for the format chunk, 8
  // for the data header, then the samples.
  Put(w, 36 + dataBytes, 4);
  w += "WAVEfmt ";
  Put(w, 16, 4);
  Put(w, 1, 2);  // PCM
  Put(w, static_cast<uint32_t>(channels), 2);
  Put(w, static_cast<uint32_t>(rate), 4);
  Put(w, static_cast<uint32_t>(rate * channels * 2), 4);
  Put(w, static_cast<uint32_t>(channels * 2), 2);
  Put(w, 16, 2);
  w += "data";
  Put(w, dataBytes, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const auto s = static_cast<int16_t>(std::lround(level * 32767 * std::sin(6.2831853f * hz * t)));
    // The cast to uint16_t keeps the two's complement bits of negative samples, which Put then
    // splits into bytes.
    for (int c = 0; c < channels; ++c)
      Put(w, static_cast<uint16_t>(s), 2);
  }
  return w;
}

void Write(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete before anyone
  // loads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SoundBank, LoadsAWavConvertedOnceToMonoAtTheMixersRate) {
  struct Case {
    int rate, channels;
  } cases[] = {{22050, 1}, {44100, 2}, {48000, 1}};
  test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    const std::string path = folder / ("tone" + std::to_string(c.rate) + ".wav");
    Write(path, SineWav(c.rate, c.channels, 0.5f, 440, 0.5f));
    SoundBank bank(kRate);
    std::string error;
    ASSERT_TRUE(bank.LoadWav(path, error)) << error;
    const SoundSamples s = bank.Get(bank.Find("tone" + std::to_string(c.rate)));
    // Half a second is 24000 samples at the mixer's rate whatever the source rate; the margin of
    // 64 leaves room for the resampler's edges.
    EXPECT_NEAR(s.length, kRate / 2, 64);
    float peak = 0;
    int crossings = 0;
    for (int i = 1; i < s.length; ++i) {
      peak = std::max(peak, std::fabs(s.data[i]));
      // A sine changes sign twice per cycle, so 440 Hz over half a second gives 220 * 2 = 440
      // crossings. A wrong rate conversion would shift this count or the length.
      crossings += (s.data[i - 1] < 0) != (s.data[i] < 0);
    }
    EXPECT_NEAR(peak, 0.5f, 0.03f);
    EXPECT_NEAR(crossings, 440, 4) << "still 440 Hz at the new rate";
  }
}

// A broken file is one log line naming it; the sound is missing and everything else plays.
TEST(SoundBank, BrokenWavFilesAreReportedAndLeftOut) {
  test::TempFolder folder;
  const std::string good = SineWav(22050, 1, 0.2f, 300, 0.5f);
  // The cuts follow the layout SineWav writes: 30 bytes end inside the format chunk, and 36 end
  // just after it, before the data header.
  const std::pair<const char*, std::string> broken[] = {
      {"empty", ""},
      {"garbage", std::string(500, 'x')},
      {"truncated", good.substr(0, 30)},
      {"nodata", good.substr(0, 36)},
      {"click", good},  // the synthesised click keeps its name
  };
  for (const auto& [name, bytes] : broken)
    Write(folder / (std::string(name) + ".wav"), bytes);
  Write(folder / "fine.wav", good);
  Write(folder / "notes.txt", "not a sound");

  std::vector<std::string> lines;
  DesktopDevice::Options options;
  options.headless = true;
  options.logToStderr = false;
  // Each line is copied into a string, as the view need not outlive the call. The vector is
  // declared before the device, so it is still there for lines logged while the device shuts down.
  options.onLogLine = [&](std::string_view l) { lines.emplace_back(l); };
  test::TempFolder data;
  DesktopDevice device(data.path(), options);
  Engine engine;
  engine.services().device = &device;
  AudioSystem audio(engine);
  // Taken before the folder is loaded, so that comparing data pointers afterwards shows click.wav
  // did not replace the built-in sound.
  const SoundSamples click = audio.sounds().Get(audio.Find("click"));

  EXPECT_EQ(audio.LoadSoundFolder(folder.path()), 1);
  EXPECT_TRUE(audio.Find("fine").valid());
  // One line per broken file also means that fine.wav and notes.txt were passed over without a
  // message.
  EXPECT_EQ(lines.size(), std::size(broken));
  for (const auto& [name, bytes] : broken) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(test::AnyLineContains(lines, folder / (std::string(name) + ".wav")));
    if (std::string(name) != "click") {
      EXPECT_FALSE(audio.Find(name).valid());
    }
  }
  EXPECT_EQ(audio.sounds().Get(audio.Find("click")).data, click.data);
  EXPECT_EQ(audio.LoadSoundFolder(folder / "missing"), 0);
}

TEST(SoundBank, TheContentSoundsLoad) {
  SoundBank bank(kRate);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(BG_SOURCE_DIR "/content/sounds")) {
    if (entry.path().extension() != ".wav") continue;
    ++files;
    std::string error;
    EXPECT_TRUE(bank.LoadWav(entry.path().string(), error)) << error;
  }
  // Guards against a loop that passes because the folder held no WAV files.
  EXPECT_GE(files, 1);
  EXPECT_GT(bank.Get(bank.Find("bell")).length, kRate / 2);
}

}  // namespace
}  // namespace bg
