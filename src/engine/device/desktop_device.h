// Device services of the desktop build: developer log, data folder, text files, web addresses,
// quit, and the rendering and audio settings that game code sets and the renderer reads.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"

namespace bg {

class DesktopDevice : public Device {
 public:
  struct Options {
    // Headless runs never start a browser; OpenUrl logs the address instead.
    bool headless = false;
    // Every log line also to the terminal (standard error); without it (--quiet) only error
    // lines (LogError) are, and the log file still gets every line.
    bool logToStderr = true;
    // log.txt is renamed to log.old.txt before it would grow past this many bytes.
    size_t maxLogBytes = size_t{1} << 20;
    std::function<void()> onQuit;
    // Sees every log line as written (tests, an on-screen console); not the suppressed repeats.
    std::function<void(std::string_view)> onLogLine;
    // Monotonic seconds for the repeat limit; the steady clock when empty (tests set their own).
    std::function<double()> clock;
    int screenWidth = 1280;
    int screenHeight = 720;
  };

  static constexpr const char* kLogFile = "log.txt";
  static constexpr const char* kOldLogFile = "log.old.txt";
  static constexpr int kMaxQualityLevel = 5;
  static constexpr size_t kMaxTextFileBytes = size_t{64} << 20;
  // A line logged again and again (a warning every physics step) is written this many times per
  // kRepeatWindow seconds; the rest are counted and summed up in one line
  // "(previous line repeated N more times)" when another line comes, the window ends or the
  // device goes.
  static constexpr int kMaxRepeatsShown = 3;
  static constexpr double kRepeatWindow = 1.0;

  // The override (the --data-dir value) if given, else $XDG_DATA_HOME/bikegame, else
  // $HOME/.local/share/bikegame; created with its parents. Returns an absolute path without a
  // trailing separator, or "" with `error` saying what failed and where.
  static std::string ResolveDataFolder(std::optional<std::string> override, std::string& error);

  // `dataFolder` must exist (see ResolveDataFolder).
  DesktopDevice(std::string dataFolder, Options options);
  ~DesktopDevice() override;
  DesktopDevice(const DesktopDevice&) = delete;
  DesktopDevice& operator=(const DesktopDevice&) = delete;

  void Log(std::string_view line) override;
  // A line that says the run failed or lost something: to the terminal even when it is kept to
  // errors, and to the log file like every line.
  void LogError(std::string_view line);

  const std::string& dataFolder() const override { return dataFolder_; }
  // Relative paths are taken inside the data folder. Files larger than kMaxTextFileBytes are
  // Unreadable. On failure `text` is left unchanged.
  TextRead ReadTextFile(std::string_view path, std::string& text) const override;
  bool WriteTextFile(std::string_view path, std::string_view text) override;

  bool OpenUrl(std::string_view url) override;
  void Quit() override;
  bool quitRequested() const { return quitRequested_; }

  void SetSunColor(Color c) override { sunColor_ = c; }
  Color sunColor() const override { return sunColor_; }
  void SetShadowMode(ShadowMode mode) override { shadowMode_ = mode; }
  ShadowMode shadowMode() const override { return shadowMode_; }
  void SetSky(SkyMaterial* sky) override { sky_ = sky; }
  SkyMaterial* sky() const override { return sky_; }
  int qualityLevel() const override { return qualityLevel_; }
  void SetQualityLevel(int level) override;
  float audioVolume() const override { return audioVolume_; }
  void SetAudioVolume(float volume) override;
  int screenWidth() const override { return screenWidth_; }
  int screenHeight() const override { return screenHeight_; }
  // For the window code when the window opens or is resized.
  void SetScreenSize(int width, int height);

  bool fullscreen() const override { return fullscreen_; }
  void SetFullscreen(bool on) override { fullscreen_ = on; }
  bool vsync() const override { return vsync_; }
  void SetVsync(bool on) override { vsync_ = on; }
  int frameRateCap() const override { return frameRateCap_; }
  bool SetFrameRateCap(int fps) override;
  int windowWidth() const override { return windowWidth_; }
  int windowHeight() const override { return windowHeight_; }
  bool SetWindowSize(int width, int height) override;
  // Counts SetWindowSize calls, so that the window code resizes once per request.
  unsigned windowSizeRequests() const { return windowSizeRequests_; }
  // For the window code: the size the player gave the window, which is no request.
  void NoteWindowSize(int width, int height);

 private:
  std::string Resolve(std::string_view path) const;
  // Logging is not part of the device's observable state, so const reads may log failures.
  void WriteLog(std::string_view line, bool error = false) const;
  // False when `line` is a repeat to suppress; writes the summary of suppressed repeats first
  // when their run ends.
  bool PassesRepeatLimit(std::string_view line) const;
  void WriteLogLine(std::string_view line, bool error = false) const;
  void WriteRepeatSummary() const;
  double Now() const;
  void OpenLogFile() const;
  void WriteToLogFile(std::string_view text) const;
  void RotateLog() const;
  void ReapBrowsers();

  std::string dataFolder_;
  Options options_;
  mutable int logFd_ = -1;
  mutable bool stderrGone_ = false;  // its reader went away (a closed pipe)
  mutable size_t logBytes_ = 0;
  mutable std::string lastLine_;
  mutable int timesInWindow_ = 0;  // times lastLine_ was seen in the current window
  mutable long suppressed_ = 0;
  mutable double windowStart_ = 0;
  unsigned tempCounter_ = 0;
  std::vector<pid_t> browsers_;  // started xdg-open processes not yet reaped
  bool quitRequested_ = false;

  Color sunColor_{1, 1, 1, 1};
  ShadowMode shadowMode_ = ShadowMode::Soft;
  SkyMaterial* sky_ = nullptr;
  int qualityLevel_ = 3;
  float audioVolume_ = 1;
  int screenWidth_;
  int screenHeight_;
  bool fullscreen_ = false;
  bool vsync_ = true;
  int frameRateCap_ = 0;
  int windowWidth_;
  int windowHeight_;
  unsigned windowSizeRequests_ = 0;
};

}  // namespace bg
