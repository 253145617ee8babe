/*
 * Exercises the desktop device against the real system: files, environment variables, pipes,
 * signals and child processes. Each test gets a fresh temporary folder as the data folder, and the
 * device's log lines are collected in a vector through a callback, so a test can compare what was
 * reported with what is on disk. Several tests change state that belongs to the whole process,
 * such as the environment, the working folder, standard error or a signal's action, and put it
 * back before they end. Some put the device in an inner scope, because its last log output appears
 * only when it is destroyed.
 */
#include "engine/device/desktop_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "support/log_lines.h"
#include "support/temp_folder.h"

namespace bg {
namespace {

namespace fs = std::filesystem;
using test::AnyLineContains;
using test::TempFolder;

// Sets or unsets one environment variable for the life of the guard.
class EnvGuard {
 public:
  EnvGuard(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied into a string, because the setenv below may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    // No value unsets the variable, while an empty string sets it to empty; the data folder test
    // needs both.
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvGuard() {
    // A variable that did not exist before is removed again, not left behind as an empty one.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error. The wait for the xdg-open
  // script's output relies on that.
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator has no fixed order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

class DesktopDeviceTest : public ::testing::Test {
 protected:
  DesktopDevice::Options QuietOptions() {
    DesktopDevice::Options options;
    options.headless = true;
    options.logToStderr = false;
    // The callback holds this fixture, so a device made with these options must not outlive it.
    // The devices here are locals of the tests.
    options.onLogLine = [this](std::string_view line) { log.emplace_back(line); };
    return options;
  }
  bool Logged(const std::string& fragment) const { return AnyLineContains(log, fragment); }

  TempFolder folder;
  std::vector<std::string> log;
};

TEST_F(DesktopDeviceTest, DataFolderComesFromOverrideThenXdgThenHome) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg, home, override;
    std::string expected;
  };
  const std::string root = folder.path();
  const Case cases[] = {
      {"xdg", root + "/xdg", root + "/home", std::nullopt, root + "/xdg/bikegame"},
      {"no xdg", std::nullopt, root + "/home", std::nullopt, root + "/home/.local/share/bikegame"},
      {"empty xdg", "", root + "/home", std::nullopt, root + "/home/.local/share/bikegame"},
      {"relative xdg is ignored", "rel", root + "/home", std::nullopt,
       root + "/home/.local/share/bikegame"},
      {"override wins", root + "/xdg", root + "/home", root + "/over/a/b/", root + "/over/a/b"},
      {"override is normalised", std::nullopt, std::nullopt, root + "/x/../y//z", root + "/y/z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The guards live for one round of the loop, so no case sees the variables of the one before.
    EnvGuard xdg("XDG_DATA_HOME", c.xdg);
    EnvGuard home("HOME", c.home);
    std::string error;
    EXPECT_EQ(DesktopDevice::ResolveDataFolder(c.override, error), c.expected);
    EXPECT_EQ(error, "");
    // Resolving also creates the folder: none of the expected paths is made by the test.
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST_F(DesktopDeviceTest, RelativeOverrideBecomesAbsolute) {
  // The working folder belongs to the process, so it is put back before the check below.
  fs::path previous = fs::current_path();
  fs::current_path(folder.path());
  std::string error;
  std::string resolved = DesktopDevice::ResolveDataFolder("run/data", error);
  fs::current_path(previous);
  // Compared with the canonical path, since the working folder is reported with symbolic links
  // resolved and the temporary folder may be reached through one.
  EXPECT_EQ(resolved, fs::canonical(folder.path()).string() + "/run/data");
}

TEST_F(DesktopDeviceTest, UnusableDataFolderIsAnErrorNamingThePath) {
  std::ofstream(folder / "file") << "x";
  struct Case {
    const char* name;
    std::optional<std::string> override;
    std::string mentioned;
  };
  const Case cases[] = {
      {"a file", folder / "file", folder / "file"},
      {"under a file", folder / "file/sub", folder / "file/sub"},
      {"empty override", "", "--data-dir"},
      {"no home at all", std::nullopt, "HOME"},
  };
  // With both variables unset the last case has nothing to fall back on, whatever the machine
  // running the test has set.
  EnvGuard xdg("XDG_DATA_HOME", std::nullopt);
  EnvGuard home("HOME", std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // Failure is an empty path together with a message. An empty override counts as a mistake and
    // is not treated as if none had been given.
    EXPECT_EQ(DesktopDevice::ResolveDataFolder(c.override, error), "");
    EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
  }
}

TEST_F(DesktopDeviceTest, TextFilesAreReplacedWholeWithoutLeftovers) {
  DesktopDevice device(folder.path(), QuietOptions());
  std::string text = "unchanged";
  EXPECT_EQ(device.ReadTextFile("FCP_SavedColors.txt", text), TextRead::Missing);
  // A missing file leaves the caller's text alone, so a default put there beforehand survives.
  EXPECT_EQ(text, "unchanged");

  const std::string big(300000, 'b');
  // Short, then 300000 bytes, then empty: the last write would show a leftover tail if the file
  // were overwritten in place without being cut.
  for (const std::string& content : {std::string("paint#FF0000FF"), big, std::string()}) {
    ASSERT_TRUE(device.WriteTextFile("FCP_SavedColors.txt", content));
    ASSERT_EQ(device.ReadTextFile("FCP_SavedColors.txt", text), TextRead::Read);
    // A plain comparison, so that a failure does not print 300000 characters.
    EXPECT_TRUE(text == content);
  }
  // The folders sub and dir do not exist yet, so the write has to create them. The carriage return
  // checks that line ends are not converted.
  ASSERT_TRUE(device.WriteTextFile("sub/dir/notes.txt", "a\r\nb"));
  ASSERT_EQ(device.ReadTextFile(folder / "sub/dir/notes.txt", text), TextRead::Read)
      << "absolute path";
  EXPECT_EQ(text, "a\r\nb");
  // An exact list, so a forgotten temporary file would show. log.txt is there although nothing was
  // logged.
  EXPECT_EQ(FileNames(folder.path()),
            (std::vector<std::string>{"FCP_SavedColors.txt", "log.txt", "sub"}));
  EXPECT_TRUE(log.empty());
}

TEST_F(DesktopDeviceTest, FailedWriteIsLoggedAndLeavesNoTemporaryFile) {
  DesktopDevice device(folder.path(), QuietOptions());
  fs::create_directory(folder / "taken");
  // The file inside shows afterwards that the folder was neither emptied nor replaced.
  std::ofstream(folder / "taken/keep") << "x";
  EXPECT_FALSE(device.WriteTextFile("taken", "text"));
  EXPECT_TRUE(Logged(folder / "taken"));
  EXPECT_TRUE(fs::exists(folder / "taken/keep"));
  EXPECT_EQ(FileNames(folder.path()), (std::vector<std::string>{"log.txt", "taken"}));

  std::string text;
  // Something that exists but cannot be read as text is told apart from Missing, and unlike
  // Missing it is logged.
  EXPECT_EQ(device.ReadTextFile("taken", text), TextRead::Unreadable);
  EXPECT_TRUE(Logged("ReadTextFile"));
}

// Standard error going to a pipe whose reader exited (the run piped into `head`): every log
// line still reaches the log file, and this process, with SIGPIPE at its default action, is
// still here to check. No SIGPIPE stays pending or blocked afterwards.
TEST_F(DesktopDeviceTest, LoggingToAClosedPipeNeitherEndsTheProgramNorLosesTheLogFile) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With the only reading end closed, each write to the pipe raises SIGPIPE or fails with EPIPE.
  close(fds[0]);
  const int savedStderr = dup(STDERR_FILENO);
  ASSERT_GE(savedStderr, 0);
  dup2(fds[1], STDERR_FILENO);
  close(fds[1]);
  struct sigaction byDefault {
  }, before{};
  // The process may have been started with SIGPIPE ignored, which would hide the problem; under
  // the default action a stray signal ends the test run.
  byDefault.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &byDefault, &before);
  {
    DesktopDevice::Options options = QuietOptions();
    options.logToStderr = true;
    DesktopDevice device(folder.path(), options);
    for (int i = 0; i < 5; ++i)
      device.Log("line " + std::to_string(i));
  }
  // Put back once the device is gone and before the checks, so that later output reaches the real
  // standard error.
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  sigaction(SIGPIPE, &before, nullptr);
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(ReadBytes(folder / "log.txt"), "line 0\nline 1\nline 2\nline 3\nline 4\n");
  sigset_t now;
  sigpending(&now);
  EXPECT_FALSE(sigismember(&now, SIGPIPE));
  // With no new set given this changes nothing and only reads the thread's current mask, reusing
  // the same variable.
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  EXPECT_FALSE(sigismember(&now, SIGPIPE));
}

// A writer killed at any moment leaves the whole old or the whole new text.
TEST_F(DesktopDeviceTest, KilledWriterLeavesOldOrNewTextNeverAMix) {
  const std::string a(200000, 'a'), b(200000, 'b');
  {
    DesktopDevice device(folder.path(), QuietOptions());
    ASSERT_TRUE(device.WriteTextFile("colors.txt", a));
  }
  // Different delays stop the child at different points of its writing. The file carries over
  // between rounds, which is fine because either text is accepted.
  for (int delayMs : {20, 55, 90, 140}) {
    SCOPED_TRACE(delayMs);
    pid_t pid = fork();
    // The child never leaves its loop. It alternates b and a, both 200000 bytes long, so a mix of
    // the two would show in the content and not in the size.
    if (pid == 0) {
      DesktopDevice device(folder.path(), QuietOptions());
      for (int i = 0;; ++i)
        device.WriteTextFile("colors.txt", i % 2 ? a : b);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up a write.
    kill(pid, SIGKILL);
    // Waiting for the child's end makes sure that nothing changes the file while it is read.
    waitpid(pid, nullptr, 0);
    std::string content = ReadBytes(folder / "colors.txt");
    EXPECT_TRUE(content == a || content == b) << "size " << content.size();
  }
}

TEST_F(DesktopDeviceTest, OnlyWellFormedWebAddressesAreOpened) {
  DesktopDevice device(folder.path(), QuietOptions());
  // The entry with a zero byte needs its explicit length: 14 characters of address, the zero and
  // the x make 16. Without it the string would end before the zero and become a well-formed
  // address.
  const std::string refused[] = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "http://x; rm -rf /",
      "https://example.com/a b",
      "https://example.com/\n",
      std::string("https://e.com/\0x", 16),
      "https://e.com/\"><script>",
      "https://ex\xC3\xA4mple.com/",
      "ftp://example.com/",
      "market://details?id=game",
      "mailto:someone@example.com",
      "http:/example.com",
      "https://",
      "http:///path",
      "",
  };
  for (const std::string& url : refused) {
    log.clear();
    EXPECT_FALSE(device.OpenUrl(url)) << url;
    // Each call leaves exactly one line, so a refusal is neither silent nor reported twice.
    ASSERT_EQ(log.size(), 1u) << url;
    EXPECT_NE(log[0].find("refused"), std::string::npos) << log[0];
  }
  const char* accepted[] = {
      "https://example.com/more-games?from=pause&lang=pt#top",
      "HTTP://EXAMPLE.COM",
      "HtTpS://a.b/c%20d",
      "https://user@host:8080/p;x=(1)*!$'+,",
  };
  for (const char* url : accepted) {
    log.clear();
    EXPECT_TRUE(device.OpenUrl(url)) << url;
    ASSERT_EQ(log.size(), 1u) << url;
    EXPECT_NE(log[0].find(url), std::string::npos) << log[0];
  }
  // Every character here is allowed, so only the length of 5014 can be the reason for refusing it.
  EXPECT_FALSE(device.OpenUrl(std::string("https://e.com/") + std::string(5000, 'x')));
}

// A stand-in xdg-open on PATH records the argument it got; a shell would have run $(...).
TEST_F(DesktopDeviceTest, WindowedOpenUrlPassesTheAddressAsOneArgument) {
  const std::string bin = folder / "bin";
  fs::create_directory(bin);
  // The script writes its first argument, a bar and the number of arguments, so an address that
  // was split or expanded would differ from the expected text ending in "|1".
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > \"$BG_URL_OUT\"\n";
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  // PATH now holds this folder alone, so no xdg-open of the machine can be started. The script
  // still works: its shell has an absolute path and printf is built into it.
  EnvGuard path("PATH", bin);
  EnvGuard out("BG_URL_OUT", folder / "got");

  DesktopDevice::Options options = QuietOptions();
  options.headless = false;
  DesktopDevice device(folder.path(), options);
  const std::string url = "https://e.com/?q=$(touch%20pwned)&x='1'";
  ASSERT_TRUE(device.OpenUrl(url));
  // The script runs in its own process and may finish after OpenUrl returns, so this looks for its
  // output every 10 ms, for about 5 seconds at most.
  for (int i = 0; i < 500 && ReadBytes(folder / "got").empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ReadBytes(folder / "got"), url + "|1");
  EXPECT_FALSE(fs::exists(folder / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));

  // With the script gone PATH offers no xdg-open at all, and the failed start has to reach the
  // caller as false.
  fs::remove(bin + "/xdg-open");
  log.clear();
  EXPECT_FALSE(device.OpenUrl("https://example.com/"));
  EXPECT_TRUE(Logged("could not start xdg-open"));
}

// Something other than a file where the log goes: the start goes on (a FIFO with no reader
// used to block it for ever), the lines still reach the listeners, and it is left as it was.
TEST_F(DesktopDeviceTest, ALogPlaceThatIsNoFileNeitherBlocksNorIsReplaced) {
  const std::string place = folder / "log.txt";
  for (const char* kind : {"fifo", "folder"}) {
    SCOPED_TRACE(kind);
    fs::remove_all(place);
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(mkfifo(place.c_str(), 0644), 0);
    } else {
      fs::create_directory(place);
    }
    log.clear();
    // Runs on a thread of its own, so that a start that blocks becomes a failed check after 10
    // seconds and not a hanging test.
    auto run = std::async(std::launch::async, [&] {
      DesktopDevice device(folder.path(), QuietOptions());
      device.Log("still logged");
    });
    const bool finished = run.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Should the start have blocked on the FIFO, a reader lets it go, so the test ends.
    if (!finished) close(open(place.c_str(), O_RDONLY | O_NONBLOCK));
    run.wait();
    EXPECT_TRUE(finished);
    // Exactly one line: the listeners get the logged text, and no extra line about the unusable
    // log place.
    EXPECT_EQ(log, std::vector<std::string>{"still logged"});
    EXPECT_EQ(fs::is_fifo(place), std::string(kind) == "fifo");
  }
}

TEST_F(DesktopDeviceTest, LogStaysWithinItsBoundAndKeepsOnePreviousFile) {
  DesktopDevice::Options options = QuietOptions();
  options.maxLogBytes = 4096;
  {
    DesktopDevice device(folder.path(), options);
    std::string last;
    // A line takes 48 to 50 bytes with its line end, so the thousand come to nearly 50000 bytes
    // and the 4096-byte file has to be rotated about a dozen times.
    for (int i = 0; i < 1000; ++i) {
      last = "line " + std::to_string(i) + " " + std::string(40, '-');
      device.Log(last);
      // Checked after each line, so the file may not exceed its bound even for a moment between
      // two calls.
      ASSERT_LE(fs::file_size(folder / "log.txt"), 4096u) << i;
    }
    EXPECT_LE(fs::file_size(folder / "log.old.txt"), 4096u);
    // The older file comes first to keep the lines in order. The newest line has to be in one of
    // the two, whether or not a rotation has just happened.
    std::string both = ReadBytes(folder / "log.old.txt") + ReadBytes(folder / "log.txt");
    EXPECT_NE(both.find(last + "\n"), std::string::npos);
    // A single line longer than the whole bound: rotating alone cannot make it fit, yet the file
    // must stay within 4096 bytes.
    device.Log(std::string(10000, 'L'));
    device.Log("two\nlines\x01");
    EXPECT_LE(fs::file_size(folder / "log.txt"), 4096u);
  }
  // The thousand lines plus the two odd ones. All differ from their neighbours, so no repeat
  // counts are mixed in.
  EXPECT_EQ(log.size(), 1002u);
  EXPECT_EQ(log.back(), "two\nlines\x01") << "listeners see the line as logged";
  std::string current = ReadBytes(folder / "log.txt");
  // In the file a control character becomes a backslash, an x and two hex digits, so a line break
  // inside a message cannot start a new log line.
  EXPECT_NE(current.find("two\\x0Alines\\x01\n"), std::string::npos) << "one line in the file";

  // A new run appends to the same file and keeps rotating.
  DesktopDevice again(folder.path(), options);
  again.Log("next run");
  EXPECT_NE(ReadBytes(folder / "log.txt").find("next run\n"), std::string::npos);
  EXPECT_LE(fs::file_size(folder / "log.txt"), 4096u);
}

// A warning repeated every physics step must not flood the log: three a second, then a count.
TEST_F(DesktopDeviceTest, RepeatedLinesAreCountedInsteadOfWritten) {
  double now = 0;
  DesktopDevice::Options options = QuietOptions();
  // The device reads its time from this variable, so the windows of one second depend on the steps
  // below and not on the speed of the machine.
  options.clock = [&now] { return now; };
  struct Step {
    double at;
    const char* line;
    int times;
  };
  const Step steps[] = {
      {0.0, "same", 10},  // 3 written, 7 counted
      {0.5, "other", 1},  // ends the run of repeats
      {0.6, "other", 2},  // the third "other" in its window is still written
      {0.7, "same", 5},   // a new run: 3 written, 2 counted
      {2.0, "same", 1},   // a new window: the count first, then the line again
      {2.1, "same", 4},   // 2 more written (3 in this window), 2 counted until the end
  };
  {
    // The scope ends the device before the comparison: the two repeats still counted at that point
    // are written only when it is destroyed.
    DesktopDevice device(folder.path(), options);
    for (const Step& s : steps) {
      now = s.at;
      for (int i = 0; i < s.times; ++i)
        device.Log(s.line);
    }
  }
  const std::vector<std::string> expected = {"same",
                                             "same",
                                             "same",
                                             "(previous line repeated 7 more times)",
                                             "other",
                                             "other",
                                             "other",
                                             "same",
                                             "same",
                                             "same",
                                             "(previous line repeated 2 more times)",
                                             "same",
                                             "same",
                                             "same",
                                             "(previous line repeated 2 more times)"};
  EXPECT_EQ(log, expected);
  std::string file = ReadBytes(folder / "log.txt");
  // 3 + 1 + 3 + 3 + 1 + 3 + 1 lines, so the file gets the repeat counts just as the listeners do.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 15) << file;
}

TEST_F(DesktopDeviceTest, SettingsAreClampedAndQuitCallsBack) {
  int quits = 0;
  DesktopDevice::Options options = QuietOptions();
  options.onQuit = [&quits] { ++quits; };
  DesktopDevice device(folder.path(), options);

  // Levels run from 0 to 5; a value outside is moved to the nearer end and not refused.
  const std::pair<int, int> qualities[] = {{-3, 0}, {0, 0}, {3, 3}, {5, 5}, {9, 5}};
  for (auto [set, expected] : qualities) {
    device.SetQualityLevel(set);
    EXPECT_EQ(device.qualityLevel(), expected) << set;
  }
  // NaN needs a case of its own: its comparisons are false, so an ordinary clamp would let it
  // through. It has to become 0.
  const std::pair<float, float> volumes[] = {{0.5f, 0.5f}, {1.5f, 1}, {-1, 0}, {NAN, 0}};
  for (auto [set, expected] : volumes) {
    device.SetAudioVolume(set);
    EXPECT_EQ(device.audioVolume(), expected) << set;
  }
  device.SetScreenSize(1920, 0);
  EXPECT_EQ(device.screenWidth(), 1920);
  // A height of 0 is raised to 1, so dividing the width by the height stays defined.
  EXPECT_EQ(device.screenHeight(), 1);

  SkyMaterial night;
  device.SetSky(&night);
  device.SetShadowMode(ShadowMode::None);
  device.SetSunColor({0.2f, 0.3f, 0.5f, 1});
  EXPECT_EQ(device.sky(), &night);
  EXPECT_EQ(device.shadowMode(), ShadowMode::None);
  EXPECT_EQ(device.sunColor(), (Color{0.2f, 0.3f, 0.5f, 1}));

  EXPECT_FALSE(device.quitRequested());
  device.Quit();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(device.quitRequested());
}

}  // namespace
}  // namespace bg
