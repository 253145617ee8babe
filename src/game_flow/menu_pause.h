// The pause panel's scene operations: back to the menu scene at once, or the ride scene loaded
// again 0.99 s after an interstitial advertisement was asked to show.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/routine.h"

namespace bg {

class AdManager;
class Button;

class MenuPause : public Component {
 public:
  Button* BotaoVoltarAoMenu = nullptr;  // its click actions are replaced by ReturnToMenu at start
  AdManager* adManagerSt = nullptr;     // owner of the interstitial; optional
  std::string nomeCenaMenu = "Menu";

  void ReturnToMenu();
  // Loads the ride scene (build index 1) 0.99 s from now whether or not an advertisement shows.
  void LoadScene();

  void OnStart() override;

  static constexpr int kRideSceneIndex = 1;
  static constexpr float kReloadDelay = 0.99f;

  static void Describe(Fields<MenuPause>& f);

 private:
  Routine ReloadRideRoutine();
};

}  // namespace bg
