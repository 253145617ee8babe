/*
 * Implements the desktop's device services on top of POSIX calls. Log lines pass a repeat limit,
 * are escaped and cut to length, and then go to the terminal, a size-bounded log file and an
 * optional callback. Text files are read with a size limit and replaced through a temporary file
 * and a rename. Web addresses are checked before xdg-open is started, and the child processes are
 * collected later without waiting. The remaining setters store values for other code to read,
 * clamping or refusing those out of range. The data folder must be resolved before construction,
 * since the constructor opens the log inside it.
 */
#include "engine/device/desktop_device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/device/one_line.h"
#include "engine/device/regular_file.h"
#include "engine/device/write_without_sigpipe.h"

// POSIX leaves this declaration to the program; posix_spawnp needs it to pass the environment on.
extern char** environ;

namespace bg {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGameFolder = "bikegame";
constexpr size_t kMaxLineBytes = 8192;
constexpr size_t kMaxUrlBytes = 4096;

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// One log line stays one line: control characters are escaped, very long lines cut.
std::string LogText(std::string_view line, size_t limit) {
  std::string out = OneLine(line);
  // With a limit of 15, a line of 15 or more bytes is cut to 12 and gets "...", so with the
  // newline it is 16 bytes at most. The length is measured after escaping, which can make a line
  // longer.
  if (out.size() >= limit) {
    out.resize(limit - std::min<size_t>(limit, 3));
    out += "...";
  }
  out += '\n';
  return out;
}

// Only `text` is folded to lower case, so `prefix` must already be lower case. Folding covers
// ASCII letters alone and does not depend on the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// RFC 3986 characters only: anything else (spaces, quotes, control or non-ASCII bytes) must be
// percent-encoded by whoever wrote the address.
bool IsUrlCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero of its list, so a zero byte has to be excluded
  // separately.
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

bool CheckWebAddress(std::string_view url, std::string& reason) {
  if (url.size() > kMaxUrlBytes) {
    reason = "longer than " + std::to_string(kMaxUrlBytes) + " bytes";
    return false;
  }
  // Holds the length of the matched scheme, which is also the index where the host must begin; 0
  // stands for no match.
  size_t schemeEnd = StartsWithNoCase(url, "https://")  ? 8
                     : StartsWithNoCase(url, "http://") ? 7
                                                        : 0;
  if (schemeEnd == 0) {
    reason = "only http:// and https:// addresses are opened";
    return false;
  }
  if (!std::all_of(url.begin(), url.end(), IsUrlCharacter)) {
    reason = "contains a space, control or other character not allowed in a web address";
    return false;
  }
  if (url.size() == schemeEnd || std::strchr("/?#", url[schemeEnd]) != nullptr) {
    reason = "has no host";
    return false;
  }
  return true;
}

// Writes a new file and waits until its bytes are on disk. Returns the failed step, or null.
const char* WriteDurably(const std::string& path, std::string_view text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return "create a temporary file";
  const char* failedStep = nullptr;
  if (!WriteWithoutSigpipe(fd, text)) failedStep = "write";
  if (!failedStep && fsync(fd) != 0) failedStep = "sync";
  // The caller reads errno to explain the failed step, so it is kept across close, which may
  // overwrite it. If close is the first step to fail, its own errno is left in place instead.
  int error = errno;
  if (close(fd) != 0 && !failedStep) return "close";
  errno = error;
  return failedStep;
}

std::string StripTrailingSeparators(std::string path) {
  // Stops at one character, so the root folder "/" stays as it is.
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

fs::path DefaultDataFolder(std::string& error) {
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return fs::path(xdg) / kGameFolder;
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / kGameFolder;
  error = "data folder: neither XDG_DATA_HOME nor HOME is set; use --data-dir";
  return {};
}

}  // namespace

std::string DesktopDevice::ResolveDataFolder(std::optional<std::string> override,
                                             std::string& error) {
  if (override && override->empty()) {
    error = "--data-dir: the folder name is empty";
    return "";
  }
  fs::path folder = override ? fs::path(*override) : DefaultDataFolder(error);
  // An empty path here means that no default was found, and `error` has already been set.
  if (folder.empty()) return "";
  std::error_code ec;
  // Made absolute before anything is created, so a later change of the working directory cannot
  // move the data folder. Normalizing "saves/" keeps its final slash, which is stripped on return.
  folder = fs::absolute(folder, ec).lexically_normal();
  if (!ec) fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    error = "data folder " + folder.string() + ": " +
            (ec ? ec.message() : std::string("exists and is not a folder"));
    return "";
  }
  return StripTrailingSeparators(folder.string());
}

// The sizes are read from the options_ member, because the parameter has been moved from by then;
// options_ must therefore stay declared before them. Screen sizes only get a minimum of 1, while
// window sizes are held between the two window limits. The log is opened last, as it needs
// dataFolder_.
DesktopDevice::DesktopDevice(std::string dataFolder, Options options)
    : dataFolder_(StripTrailingSeparators(std::move(dataFolder))),
      options_(std::move(options)),
      screenWidth_(std::max(1, options_.screenWidth)),
      screenHeight_(std::max(1, options_.screenHeight)),
      windowWidth_(std::clamp(options_.screenWidth, kMinWindowSide, kMaxWindowSide)),
      windowHeight_(std::clamp(options_.screenHeight, kMinWindowSide, kMaxWindowSide)) {
  OpenLogFile();
}

// The summary still needs the log file, so it comes before the close. Browser processes that are
// still running are left alone and not waited for.
DesktopDevice::~DesktopDevice() {
  WriteRepeatSummary();
  ReapBrowsers();
  if (logFd_ >= 0) close(logFd_);
}

std::string DesktopDevice::Resolve(std::string_view path) const {
  if (!path.empty() && path.front() == '/') return std::string(path);
  return dataFolder_ + "/" + std::string(path);
}

void DesktopDevice::Log(std::string_view line) {
  WriteLog(line);
}

void DesktopDevice::LogError(std::string_view line) {
  WriteLog(line, true);
}

void DesktopDevice::WriteLog(std::string_view line, bool error) const {
  // Error lines are subject to the repeat limit as well; the flag only decides about the terminal.
  if (PassesRepeatLimit(line)) WriteLogLine(line, error);
}

double DesktopDevice::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// If one line comes at 0.0, 0.1, 0.2, 0.3 and 0.4 seconds, the first three are written and two are
// counted. The same line at 1.0 ends the window: the summary says 2 more times, and the line is
// shown again as the first of a new window. A different line ends the run at once.
bool DesktopDevice::PassesRepeatLimit(std::string_view line) const {
  const double now = Now();
  if (line != lastLine_ || now - windowStart_ >= kRepeatWindow) {
    WriteRepeatSummary();
    if (line != lastLine_) lastLine_.assign(line);
    timesInWindow_ = 0;
    windowStart_ = now;
  }
  if (++timesInWindow_ <= kMaxRepeatsShown) return true;
  ++suppressed_;
  return false;
}

void DesktopDevice::WriteRepeatSummary() const {
  if (suppressed_ == 0) return;
  std::string summary = "(previous line repeated " + std::to_string(suppressed_) + " more times)";
  // Reset before writing, so that an onLogLine callback which logs in turn does not produce the
  // same summary again. The summary goes straight to WriteLogLine and so never replaces lastLine_.
  suppressed_ = 0;
  WriteLogLine(summary);
}

void DesktopDevice::WriteLogLine(std::string_view line, bool error) const {
  // One byte is set aside for the newline. The default of 1 MiB gives 8191 bytes of text, and a
  // tiny setting still leaves 15.
  size_t limit = std::clamp<size_t>(options_.maxLogBytes, 16, kMaxLineBytes) - 1;
  std::string text = LogText(line, limit);
  // Once nobody reads the terminal output, the log file still gets every line.
  const bool toTerminal = options_.logToStderr || error;
  // Only a broken pipe turns the terminal off for good; after another error the next line tries
  // again. errno is read directly after the failed write, before anything else can change it.
  if (toTerminal && !stderrGone_ && !WriteWithoutSigpipe(STDERR_FILENO, text))
    stderrGone_ = errno == EPIPE;
  WriteToLogFile(text);
  // The callback gets the caller's line, neither escaped nor cut.
  if (options_.onLogLine) options_.onLogLine(line);
}

void DesktopDevice::OpenLogFile() const {
  std::string path = dataFolder_ + "/" + kLogFile;
  // Non-blocking: a FIFO in the log's place must not hold the start until someone reads it.
  logFd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  struct stat st {};
  std::string problem;
  if (logFd_ < 0) {
    problem = ErrnoText(errno);
  } else if (fstat(logFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "not a regular file";
    close(logFd_);
    logFd_ = -1;
  }
  if (logFd_ >= 0) {
    // Counting starts at the size left by earlier runs, so the bound covers the file and not just
    // this session.
    logBytes_ = static_cast<size_t>(st.st_size);
  } else {
    std::string warning =
        "log: cannot open " + path + ": " + problem + "; logging to the terminal only\n";
    WriteWithoutSigpipe(STDERR_FILENO, warning);
  }
}

void DesktopDevice::WriteToLogFile(std::string_view text) const {
  if (logFd_ < 0) return;
  // With a bound of 1000 and 990 bytes in the file, a line of 20 rotates first and becomes the
  // start of the new log. An empty log is not rotated, since that would only replace the old one
  // with nothing. Rotation may fail to reopen the file, hence the second check of logFd_.
  if (logBytes_ > 0 && logBytes_ + text.size() > options_.maxLogBytes) RotateLog();
  if (logFd_ >= 0 && WriteWithoutSigpipe(logFd_, text)) logBytes_ += text.size();
}

// Keeps one previous log, so the two files together never exceed twice the bound.
void DesktopDevice::RotateLog() const {
  std::string current = dataFolder_ + "/" + kLogFile;
  std::string old = dataFolder_ + "/" + kOldLogFile;
  // The open descriptor follows the renamed file, so it is closed and a new log.txt is opened. If
  // the rename fails, the log is emptied in place instead; O_APPEND then makes the next write
  // start at the beginning.
  if (std::rename(current.c_str(), old.c_str()) == 0) {
    close(logFd_);
    OpenLogFile();
  } else if (ftruncate(logFd_, 0) == 0) {
    logBytes_ = 0;
  }
}

TextRead DesktopDevice::ReadTextFile(std::string_view path, std::string& text) const {
  const std::string full = Resolve(path);
  struct stat st {};
  // A file that does not exist is an ordinary answer and is not logged. Other stat errors fall
  // through to ReadRegularFile, which meets the problem itself and supplies the message.
  if (stat(full.c_str(), &st) != 0 && errno == ENOENT) return TextRead::Missing;
  std::string error;
  if (ReadRegularFile(full, kMaxTextFileBytes, text, error)) return TextRead::Read;
  WriteLog("ReadTextFile " + error);
  return TextRead::Unreadable;
}

// The old content stays in place until the rename, so a failed write leaves it untouched. Missing
// parent folders are created on the way.
bool DesktopDevice::WriteTextFile(std::string_view path, std::string_view text) {
  fs::path target = Resolve(path);
  fs::path folder = target.parent_path();
  if (target.filename().empty()) {
    Log("WriteTextFile: no file name in \"" + std::string(path) + "\"");
    return false;
  }
  std::error_code ec;
  // The result is not examined here: if the folder is still missing, creating the temporary file
  // fails and is reported.
  fs::create_directories(folder, ec);
  // The temporary file sits in the same folder, so the rename never crosses file systems.
  std::string temp = (folder / ("." + target.filename().string() + ".tmp-" +
                                std::to_string(getpid()) + "-" + std::to_string(++tempCounter_)))
                         .string();
  const char* failedStep = WriteDurably(temp, text);
  if (!failedStep && std::rename(temp.c_str(), target.c_str()) != 0) failedStep = "replace";
  if (failedStep) {
    // Saved first, because unlink may change errno before the message is built.
    int error = errno;
    unlink(temp.c_str());
    Log("WriteTextFile " + target.string() + ": could not " + failedStep + ": " + ErrnoText(error));
    return false;
  }
  // Makes the rename itself durable; the new content is in place either way.
  int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || fsync(dirFd) != 0)
    Log("WriteTextFile: could not sync folder " + folder.string());
  if (dirFd >= 0) close(dirFd);
  return true;
}

bool DesktopDevice::OpenUrl(std::string_view url) {
  std::string reason;
  if (!CheckWebAddress(url, reason)) {
    Log("OpenUrl: refused \"" + std::string(url) + "\": " + reason);
    return false;
  }
  std::string address(url);
  if (options_.headless) {
    Log("OpenUrl (headless, not opened): " + address);
    return true;
  }
  // Finished children stay as zombies until they are waited for, so each new launch first clears
  // those that have ended.
  ReapBrowsers();
  // An argument vector, never a shell: the address reaches xdg-open as one argument.
  std::string program = "xdg-open";
  // The array needs writable, zero-terminated strings, which is why both are std::string copies
  // and not views.
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  // posix_spawnp returns its error code instead of setting errno. Success means that the program
  // was started, not that a page was shown.
  if (rc != 0) {
    Log("OpenUrl: could not start xdg-open for " + address + ": " + ErrnoText(rc));
    return false;
  }
  browsers_.push_back(pid);
  return true;
}

void DesktopDevice::ReapBrowsers() {
  // waitpid with WNOHANG gives 0 while the child runs. A finished child gives its pid and an
  // unknown one gives -1, and both leave the list.
  std::erase_if(browsers_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void DesktopDevice::Quit() {
  // Set before the callback, so code called from it already sees the request.
  quitRequested_ = true;
  if (options_.onQuit) options_.onQuit();
}

void DesktopDevice::SetQualityLevel(int level) {
  qualityLevel_ = std::clamp(level, 0, kMaxQualityLevel);
}

void DesktopDevice::SetAudioVolume(float volume) {
  // NaN would pass through clamp unchanged, because every comparison with it is false; the
  // previous volume is kept.
  if (std::isnan(volume)) return;
  audioVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void DesktopDevice::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
}

bool DesktopDevice::SetFrameRateCap(int fps) {
  // 0 is accepted although it lies outside the range; it is also the initial value. A refused cap
  // leaves the current one in force.
  if (fps != 0 && (fps < kMinFrameRateCap || fps > kMaxFrameRateCap)) return false;
  frameRateCap_ = fps;
  return true;
}

bool DesktopDevice::SetWindowSize(int width, int height) {
  const auto fits = [](int side) { return side >= kMinWindowSide && side <= kMaxWindowSide; };
  // Both sides are checked before either is stored, so a refused request changes nothing and is
  // not counted.
  if (!fits(width) || !fits(height)) return false;
  windowWidth_ = width;
  windowHeight_ = height;
  ++windowSizeRequests_;
  return true;
}

// Out-of-range sizes are clamped here, not refused, as the window already has them. The request
// counter stays as it is, so the window code is not told to resize in response to its own report.
void DesktopDevice::NoteWindowSize(int width, int height) {
  windowWidth_ = std::clamp(width, kMinWindowSide, kMaxWindowSide);
  windowHeight_ = std::clamp(height, kMinWindowSide, kMaxWindowSide);
}

}  // namespace bg
