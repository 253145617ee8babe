#include "soak/bot/soak_bot.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace bg::soak {

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Names(const std::string& text, const char* element) {
  return text.find(std::string("\"") + element + "\"") != std::string::npos;
}

}  // namespace

SceneAbilities SceneAbilities::Of(const std::string& content, const std::string& scene,
                                  bool clicks) {
  const std::string text = FileText(content + "/scenes/" + scene + ".json");
  const std::string menu = FileText(content + "/scenes/Menu.json");
  SceneAbilities a;
  a.pauseMenu = scene == "Ride";
  a.mounting = clicks && Names(text, "DismountButton") && Names(text, "MountButton");
  a.menuAndBack =
      clicks && a.pauseMenu && Names(text, "BackToMenuButton") && Names(menu, "PlayButton");
  return a;
}

SoakBot::SoakBot(uint64_t seed, SceneAbilities abilities)
    : random_(seed), abilities_(abilities), events_(nlohmann::json::array()) {}

nlohmann::json SoakBot::Script(double seconds, bool crashFirst) {
  if (crashFirst) {  // straight ahead for as long as it takes to reach whatever is there
    Press("Up");
    Wait(8);
    ReleaseAll();
    Wait(2);
  }
  while (t_ < seconds - 10)
    Move();
  ReleaseAll();
  return events_;
}

double SoakBot::Uniform(double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random_);
}

bool SoakBot::Chance(double p) {
  return Uniform(0, 1) < p;
}

void SoakBot::Press(const std::string& key) {
  if (!held_.insert(key).second) return;
  events_.push_back({{"t", t_}, {"key", key}, {"down", true}});
}

void SoakBot::Release(const std::string& key) {
  if (!held_.erase(key)) return;
  events_.push_back({{"t", t_}, {"key", key}, {"down", false}});
}

void SoakBot::ReleaseAll() {
  const std::vector<std::string> keys(held_.begin(), held_.end());
  for (const std::string& key : keys)
    Release(key);
}

void SoakBot::Tap(const std::string& key, double hold) {
  Press(key);
  Wait(hold);
  Release(key);
}

void SoakBot::Click(const std::string& element) {
  events_.push_back({{"t", t_}, {"click", element}});
  Wait(0.2);  // down and up take two frames
}

void SoakBot::Move() {
  struct Choice {
    double weight;
    void (SoakBot::*move)();
    bool allowed;
  };
  const Choice choices[] = {
      {6, &SoakBot::Pedal, true},
      {2, &SoakBot::Brake, true},
      {4, &SoakBot::Steer, true},
      {3, &SoakBot::Hop, true},
      {2, &SoakBot::Wheelie, true},
      {1, &SoakBot::Crash, true},
      {1, &SoakBot::Look, true},
      {1, &SoakBot::DismountWalkRemount, abilities_.mounting},
      {0.5, &SoakBot::PauseAndResume, abilities_.pauseMenu},
      {0.2, &SoakBot::MenuAndBack, abilities_.menuAndBack},
  };
  double total = 0;
  for (const Choice& c : choices)
    if (c.allowed) total += c.weight;
  double pick = Uniform(0, total);
  for (const Choice& c : choices) {
    if (!c.allowed) continue;
    if (pick < c.weight) {
      (this->*c.move)();
      return;
    }
    pick -= c.weight;
  }
}

void SoakBot::Pedal() {
  Release("Down");
  Press("Up");
  if (Chance(0.5)) Press("Shift");
  Wait(Uniform(1, 5));
  if (Chance(0.5)) Release("Shift");
  if (Chance(0.3)) Release("Up");
}

void SoakBot::Brake() {
  Release("Up");
  Press("Down");
  Wait(Uniform(0.3, 2.5));  // long enough to roll backwards at times
  Release("Down");
}

void SoakBot::Steer() {
  const std::string side = Chance(0.5) ? "Left" : "Right";
  Tap(side, Uniform(0.1, 2.5));
}

void SoakBot::Hop() {
  Tap("Space", Uniform(0.05, 0.8));
  Wait(Uniform(0, 1));
}

void SoakBot::Wheelie() {
  Press("Up");
  Tap("X", Uniform(0.5, 3));
}

// Full speed into a hard turn with a hop, or a wheelie held until it tips over.
void SoakBot::Crash() {
  Press("Up");
  Press("Shift");
  Wait(Uniform(3, 6));
  if (Chance(0.5)) {
    Press(Chance(0.5) ? "Left" : "Right");
    Tap("Space", 0.5);
    Wait(1.5);
  } else {
    Tap("X", 6);
  }
  ReleaseAll();
  Wait(Uniform(2, 5));  // lying there, then the game picks the rider up
}

void SoakBot::Look() {
  for (int i = 0; i < 10; ++i) {
    events_.push_back({{"t", t_}, {"mouse", {Uniform(-20, 20), Uniform(-5, 5)}}});
    Wait(0.05);
  }
  if (Chance(0.3)) Tap("C", 0.1);  // the other camera
}

void SoakBot::DismountWalkRemount() {
  ReleaseAll();
  Wait(1);
  Click("DismountButton");
  Wait(1);
  Press("W");
  if (Chance(0.5)) Tap(Chance(0.5) ? "A" : "D", Uniform(0.2, 1));
  Wait(Uniform(0.5, 2));
  Release("W");
  Wait(0.5);
  Click("MountButton");
  Wait(1);
}

void SoakBot::PauseAndResume() {
  ReleaseAll();
  Tap("Escape", 0.1);
  Wait(Uniform(0.5, 2));
  Tap("Escape", 0.1);
  Wait(0.5);
}

void SoakBot::MenuAndBack() {
  ReleaseAll();
  Tap("Escape", 0.1);
  Wait(0.5);
  Click("BackToMenuButton");
  Wait(3);  // the menu loads
  Click("PlayButton");
  Wait(5);  // the ride scene loads
}

}  // namespace bg::soak
