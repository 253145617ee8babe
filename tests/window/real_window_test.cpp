// The game played as a person plays it: in a real window (under the virtual X server that
// run_under_xvfb.sh starts), with real X mouse moves, clicks and key presses sent by xdotool,
// and with a gamepad plugged in as SDL's virtual joystick. Each step waits on what the game's
// live trace says (never on the clock), so a slow machine only makes it slower.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_prefs.h"
#include "scenarios/run_game.h"
#include "scenarios/trace_vectors.h"

extern char** environ;

namespace bg::testing {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Generous: a loaded two-core machine renders the park in software at a few frames a second.
constexpr auto kStepTimeout = std::chrono::seconds(60);

// Runs a program to its end; its standard output, trimmed, through `out`.
bool RunCommand(std::vector<std::string> args, std::string* out = nullptr) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const bool spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  if (spawned) waitpid(pid, &status, 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  if (out) *out = text;
  return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// xdotool, bounded in time: a search for a window that never appears must not hang the test.
bool Xdotool(std::vector<std::string> args, std::string* out = nullptr) {
  args.insert(args.begin(), {"timeout", "60", "xdotool"});
  return RunCommand(std::move(args), out);
}

// One windowed run of the game, its live trace read as it grows.
class WindowGame {
 public:
  WindowGame(const GameRunner& g, std::vector<std::string> args) : g_(g) {
    args.insert(args.end(),
                {"--size", "1024x576", "--seconds", "600", "--trace", g.Path("live.jsonl"),
                 "--trace-live", "--watch", "PlayerMode.mode", "--watch", "@Bike0.position"});
    pid_ = g.Start(args);
  }
  ~WindowGame() {
    if (pid_ > 0 && Running()) kill(pid_, SIGKILL);
    if (pid_ > 0) g_.Wait(pid_);
  }

  bool Running() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }

  // The first traced frame from now on for which `done` holds; fails the test (and gives the
  // last frame seen) when the game ends or the step times out.
  json WaitUntil(const std::string& what, const std::function<bool(const json&)>& done) {
    const auto deadline = Clock::now() + kStepTimeout;
    while (Clock::now() < deadline && Running()) {
      for (; next_ < frames_.size(); ++next_)
        if (done(frames_[next_])) return frames_[next_++];
      ReadNewLines();
      if (next_ == frames_.size()) usleep(20000);
    }
    ADD_FAILURE() << "never saw: " << what << (Running() ? " (timed out)" : " (the game ended)")
                  << "\nlast frame: " << (frames_.empty() ? "none" : frames_.back().dump());
    return {};
  }
  json WaitFor(const std::string& expression, const json& value) {
    return WaitUntil(expression + " == " + value.dump(),
                     [&](const json& f) { return f.value(expression, json()) == value; });
  }

  // The game's window, found and given the keyboard.
  bool FindWindow() {
    if (!Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Bicycle$"}, &window_))
      return false;
    window_ = window_.substr(0, window_.find('\n'));
    return Xdotool({"windowfocus", "--sync", window_});
  }

  // A mouse click at the centre of the named element, where the trace says it is drawn.
  void Click(const std::string& element) {
    const std::string rect = "@" + element + ".screenRect";
    const json f = WaitUntil(element + " on screen", [&](const json& frame) {
      return frame.value(rect, json()).is_array();
    });
    if (f.is_null()) return;
    const json r = f[rect];
    const int x = static_cast<int>(r[0].get<double>() + r[2].get<double>() / 2);
    const int y = static_cast<int>(r[1].get<double>() + r[3].get<double>() / 2);
    EXPECT_TRUE(Xdotool({"mousemove", "--window", window_, "--sync", std::to_string(x),
                         std::to_string(y), "click", "1"}))
        << element;
  }
  void KeyDown(const std::string& key) { EXPECT_TRUE(Xdotool({"keydown", key})) << key; }
  void KeyUp(const std::string& key) { EXPECT_TRUE(Xdotool({"keyup", key})) << key; }

  RunResult Stop() {
    kill(pid_, SIGTERM);
    RunResult r = g_.Wait(pid_);
    pid_ = -1;
    return r;
  }

 private:
  void ReadNewLines() {
    std::ifstream in(g_.Path("live.jsonl"));
    in.seekg(static_cast<std::streamoff>(offset_));
    std::string line;
    while (std::getline(in, line) && !in.eof()) {  // a line without its newline is unfinished
      offset_ += line.size() + 1;
      frames_.push_back(json::parse(line));
    }
  }

  const GameRunner& g_;
  int pid_ = -1;
  std::string window_;
  std::size_t offset_ = 0;
  std::vector<json> frames_;
  std::size_t next_ = 0;
};

std::vector<std::string> Watches(std::initializer_list<const char*> elements) {
  std::vector<std::string> args;
  for (const char* e : elements)
    args.insert(args.end(), {"--watch", std::string(e)});
  return args;
}

TEST(RealWindow, MouseAndKeysGetFromTheMenuOntoTheBicycleAndIntoThePausePanel) {
  GameRunner g;
  WindowGame game(
      g, Watches({"@ShopButton.screenRect", "@ShopPanel.active", "@RightArrow.screenRect",
                  "SelectMoto.selectedBikeIndex", "@PlayButton.screenRect", "@PausePanel.active",
                  "@ResumeButton.screenRect"}));
  ASSERT_TRUE(game.FindWindow()) << "no game window";

  game.Click("ShopButton");
  game.WaitFor("@ShopPanel.active", true);
  game.Click("RightArrow");
  game.WaitFor("SelectMoto.selectedBikeIndex", 1);
  game.Click("PlayButton");
  game.WaitFor("scene", "Ride");
  game.WaitFor("PlayerMode.mode", "Walking");

  game.KeyDown("Return");
  const json mounted = game.WaitFor("PlayerMode.mode", "Riding");
  game.KeyUp("Return");
  ASSERT_FALSE(mounted.is_null());
  game.KeyDown("Up");
  game.WaitUntil("riding away 3 m", [&](const json& f) {
    return f["@Bike0.position"].is_array() &&
           HorizontalDistance(f["@Bike0.position"], mounted["@Bike0.position"]) > 3;
  });
  game.KeyUp("Up");

  game.KeyDown("Escape");
  game.WaitFor("@PausePanel.active", true);
  game.KeyUp("Escape");
  game.Click("ResumeButton");
  game.WaitFor("@PausePanel.active", false);
  const RunResult r = game.Stop();
  EXPECT_EQ(r.exitCode, 128 + SIGTERM) << r.output;
}

// The pad's presses travel SDL's game controller path: the script presses the virtual joystick,
// SDL reports it to the window's event pump as a pad, and the game sees a gamepad. The first
// press is let go in the same frame, as every tap is on a machine slow enough: it still counts.
// On the way the pad walks the menu's focus to Shop, buys the first skin with the money stored
// for it, closes the shop with Start and walks back to Play.
TEST(RealWindow, AGamepadBrowsesBuysASkinPlaysMountsAndRides) {
  GameRunner g;
  std::filesystem::create_directories(g.Path("data"));
  SqlitePrefs(g.Path("data"), {}).SetInt("money", 100);
  std::string script = R"([
    {"t": 1.0, "pad": "dpright", "down": true}, {"t": 1.0, "pad": "dpright", "down": false},
    {"t": 1.5, "pad": "dpleft", "down": true}, {"t": 1.6, "pad": "dpleft", "down": false})";
  double t = 2.0;
  for (const char* button :
       {"dpdown", "dpdown", "dpdown", "a", "a", "start", "dpup", "dpup", "a"}) {
    script += R"(, {"t": )" + std::to_string(t) + R"(, "pad": ")" + button +
              R"(", "down": true}, {"t": )" + std::to_string(t + 0.1) + R"(, "pad": ")" + button +
              R"(", "down": false})";
    t += 0.3;
  }
  script += R"(, {"t": )" + std::to_string(t + 1.2) + R"(, "pad": "b", "down": true}, {"t": )" +
            std::to_string(t + 1.3) + R"(, "pad": "b", "down": false}, {"t": )" +
            std::to_string(t + 2.2) + R"(, "pad": "lefty", "value": -1}])";
  g.WriteFile("pad.json", script);
  WindowGame game(g, {"--input", g.Path("pad.json"), "--watch", "SelectMoto.selectedBikeIndex",
                      "--watch", "@ShopPanel.active", "--watch", "BicycleLivery.worn", "--watch",
                      "DinheiroCarteira.money"});
  game.WaitFor("SelectMoto.selectedBikeIndex", 1);
  game.WaitFor("SelectMoto.selectedBikeIndex", 0);
  game.WaitFor("@ShopPanel.active", true);
  const json bought = game.WaitFor("BicycleLivery.worn", 0);
  EXPECT_EQ(bought.is_object() ? bought.value("DinheiroCarteira.money", json()) : json(), 0);
  game.WaitFor("@ShopPanel.active", false);
  game.WaitFor("scene", "Ride");
  const json mounted = game.WaitFor("PlayerMode.mode", "Riding");
  ASSERT_FALSE(mounted.is_null());
  game.WaitUntil("riding away 3 m on the stick", [&](const json& f) {
    return f["@Bike0.position"].is_array() &&
           HorizontalDistance(f["@Bike0.position"], mounted["@Bike0.position"]) > 3;
  });
  const RunResult r = game.Stop();
  EXPECT_EQ(r.exitCode, 128 + SIGTERM) << r.output;
  EXPECT_EQ(r.output.find("go straight to the input"), std::string::npos)
      << "the virtual joystick was refused: " << r.output;
}

// The challenges panel with a real mouse and keys: opened from the menu and from the pause
// panel, moved through with the arrow keys, closed by its Back button and by Escape, which takes
// the rider back to the pause panel rather than out of it, and in the menu closes it (and the
// shop) without quitting the game.
TEST(RealWindow, TheMouseAndKeysOpenBrowseAndCloseTheChallengesPanel) {
  GameRunner g;
  WindowGame game(g, Watches({"@ChallengesButton.screenRect", "ChallengesPanel.open",
                              "ChallengesPanel.selected", "@ChallengesBackButton.screenRect",
                              "@PlayButton.screenRect", "@PausePanel.active",
                              "@ShopButton.screenRect", "@ShopPanel.active"}));
  ASSERT_TRUE(game.FindWindow()) << "no game window";

  game.Click("ChallengesButton");
  game.WaitFor("ChallengesPanel.open", true);
  game.KeyDown("Down");
  game.KeyUp("Down");
  game.WaitFor("ChallengesPanel.selected", 1);
  game.Click("ChallengesBackButton");
  game.WaitFor("ChallengesPanel.open", false);
  // In the menu Escape closes what is open (the game used to quit at once): the challenges,
  // then the shop.
  game.Click("ChallengesButton");
  game.WaitFor("ChallengesPanel.open", true);
  game.KeyDown("Escape");
  game.WaitFor("ChallengesPanel.open", false);
  game.KeyUp("Escape");
  game.Click("ShopButton");
  game.WaitFor("@ShopPanel.active", true);
  game.KeyDown("Escape");
  game.WaitFor("@ShopPanel.active", false);
  game.KeyUp("Escape");
  game.Click("PlayButton");
  game.WaitFor("scene", "Ride");

  game.KeyDown("Escape");
  game.WaitFor("@PausePanel.active", true);
  game.KeyUp("Escape");
  game.Click("ChallengesButton");
  game.WaitFor("ChallengesPanel.open", true);
  game.KeyDown("Escape");
  game.WaitFor("ChallengesPanel.open", false);
  game.KeyUp("Escape");
  const json after = game.WaitUntil("a frame after", [](const json&) { return true; });
  EXPECT_EQ(after.is_object() ? after.value("@PausePanel.active", json()) : json(), true)
      << "back on the pause panel";
  const RunResult r = game.Stop();
  EXPECT_EQ(r.exitCode, 128 + SIGTERM) << r.output;
}

}  // namespace
}  // namespace bg::testing
