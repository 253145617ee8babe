// A seeded random rider: plays a scene through the program's own input script, with the moves
// a player makes (pedal, brake, steer, hop, wheelie, sprint, crash) and, where the scene has
// them, dismounting, walking, remounting, the pause menu and going to the menu and back.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>

namespace bg::soak {

// What the bot may do in a scene, by the names the scene contract gives its elements.
struct SceneAbilities {
  bool pauseMenu = false;    // Escape opens a pause panel (the ride scene)
  bool mounting = false;     // "DismountButton" and "MountButton"
  bool menuAndBack = false;  // "BackToMenuButton" on the pause panel, "PlayButton" in the menu

  // Reads the scene file under `content` (and the menu's, for the way back). A script cannot see
  // whether a button is showing, and clicking a hidden one stops the run: `clicks` false leaves
  // the moves that click (mounting, the way to the menu) out.
  static SceneAbilities Of(const std::string& content, const std::string& scene,
                           bool clicks = false);
};

class SoakBot {
 public:
  SoakBot(uint64_t seed, SceneAbilities abilities);
  // Events for `seconds` of game time, in the form of the --input file; `crashFirst` opens with
  // eight seconds of pedalling straight ahead.
  nlohmann::json Script(double seconds, bool crashFirst = false);

 private:
  void Press(const std::string& key);
  void Release(const std::string& key);
  void ReleaseAll();
  void Tap(const std::string& key, double hold);
  void Click(const std::string& element);
  void Wait(double seconds) { t_ += seconds; }
  double Uniform(double low, double high);
  bool Chance(double p);
  void Move();  // one randomly chosen move

  void Pedal();
  void Brake();
  void Steer();
  void Hop();
  void Wheelie();
  void Crash();
  void Look();
  void DismountWalkRemount();
  void PauseAndResume();
  void MenuAndBack();

  std::mt19937_64 random_;
  SceneAbilities abilities_;
  nlohmann::json events_;
  std::set<std::string> held_;
  double t_ = 0.5;
};

}  // namespace bg::soak
