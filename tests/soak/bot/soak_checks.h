// What the soak checks while the game plays: every frame, that no position, velocity or field
// holds a NaN (positions and velocities no infinity either) and that no joint stretches beyond
// its linear limits by more than a tolerance; every game second, that resident memory has not
// grown since the first minute and that the preference store and the text files (the colour
// file) read back what the game last wrote to them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/engine_hook.h"
#include "platform/device.h"
#include "platform/prefs.h"

namespace bg {
class Engine;
}

namespace bg::soak {

// Passes everything on and remembers the last value written to each key.
class RecordingPrefs final : public Prefs {
 public:
  using Value = std::variant<std::monostate, int, std::string>;  // monostate: deleted
  Prefs* inner = nullptr;
  std::map<std::string, Value, std::less<>> written;
  std::function<void(const std::string& key, const Value& value)> onWrite;

  int GetInt(std::string_view key) const override { return inner->GetInt(key); }
  std::string GetString(std::string_view key) const override { return inner->GetString(key); }
  bool HasKey(std::string_view key) const override { return inner->HasKey(key); }
  bool HoldsText(std::string_view key) const override { return inner->HoldsText(key); }
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void Save() override { inner->Save(); }

  // Keys of `store` that do not hold what was last written; empty when all do.
  std::string Mismatch(const Prefs& store) const;
};

// Passes everything on and remembers the text last written to each file.
class RecordingDevice final : public Device {
 public:
  Device* inner = nullptr;
  std::map<std::string, std::string, std::less<>> written;

  void Log(std::string_view line) override { inner->Log(line); }
  const std::string& dataFolder() const override { return inner->dataFolder(); }
  TextRead ReadTextFile(std::string_view path, std::string& text) const override {
    return inner->ReadTextFile(path, text);
  }
  bool WriteTextFile(std::string_view path, std::string_view text) override;
  bool OpenUrl(std::string_view url) override { return inner->OpenUrl(url); }
  void Quit() override { inner->Quit(); }
  void SetSunColor(Color c) override { inner->SetSunColor(c); }
  Color sunColor() const override { return inner->sunColor(); }
  void SetShadowMode(ShadowMode mode) override { inner->SetShadowMode(mode); }
  ShadowMode shadowMode() const override { return inner->shadowMode(); }
  void SetSky(SkyMaterial* sky) override { inner->SetSky(sky); }
  SkyMaterial* sky() const override { return inner->sky(); }
  int qualityLevel() const override { return inner->qualityLevel(); }
  void SetQualityLevel(int level) override { inner->SetQualityLevel(level); }
  float audioVolume() const override { return inner->audioVolume(); }
  void SetAudioVolume(float volume) override { inner->SetAudioVolume(volume); }
  int screenWidth() const override { return inner->screenWidth(); }
  int screenHeight() const override { return inner->screenHeight(); }
  bool fullscreen() const override { return inner->fullscreen(); }
  void SetFullscreen(bool on) override { inner->SetFullscreen(on); }
  bool vsync() const override { return inner->vsync(); }
  void SetVsync(bool on) override { inner->SetVsync(on); }
  int frameRateCap() const override { return inner->frameRateCap(); }
  bool SetFrameRateCap(int fps) override { return inner->SetFrameRateCap(fps); }
  int windowWidth() const override { return inner->windowWidth(); }
  int windowHeight() const override { return inner->windowHeight(); }
  bool SetWindowSize(int width, int height) override {
    return inner->SetWindowSize(width, height);
  }

  // Files that do not read back what was last written; empty when all do.
  std::string Mismatch() const;
};

struct SoakLimits {
  float jointStretch = 0.15f;     // m beyond a joint's linear limit
  double memoryGrowthMb = 24;     // resident growth allowed after the first minute
  double memoryFromSeconds = 60;  // game time of the memory baseline
  bool checkMemory = true;
  // Also write a counter of frames to the store each frame, so that the store is busy even in
  // scenes whose game code writes little.
  bool writeProbe = true;
};

inline constexpr const char* kProbeKey = "SoakProbeFrame";

class SoakChecks final : public EngineHook {
 public:
  SoakChecks(Engine& engine, SoakLimits limits);
  ~SoakChecks() override;

  // The first problems found (at most a few dozen), each with its frame and what.
  const std::vector<std::string>& failures() const { return failures_; }
  long framesChecked() const { return frames_; }
  float largestStretch() const { return largestStretch_; }
  double memoryGrowthMb() const { return growthMb_; }
  // Times the rider was thrown off (a "dislodged" field turning true), to show the bot crashes.
  int crashes() const { return crashes_; }
  RecordingPrefs& prefs() { return prefs_; }
  const RecordingDevice& device() const { return device_; }

  void TreeBuilt(Object& root) override;
  void EndFrame() override;

 private:
  void Fail(const std::string& what);
  void CheckObjects();
  void CheckJoints();
  void CheckEverySecond();
  void CountCrash(const Component& c, const ComponentType& type);

  Engine& engine_;
  SoakLimits limits_;
  RecordingPrefs prefs_;
  RecordingDevice device_;
  std::vector<std::string> failures_;
  long frames_ = 0;
  float largestStretch_ = 0;
  double nextSecond_ = 1;
  double baselineMb_ = -1, growthMb_ = 0;
  int crashes_ = 0;
  // Each bicycle's flag of the frame before, by object path: a scene may hold several.
  std::map<std::string, bool> wasDislodged_;
};

}  // namespace bg::soak
