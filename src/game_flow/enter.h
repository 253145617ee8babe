// Mounting and dismounting by on-screen buttons: switches the walking set of objects off and the
// riding set on, or back. The ride scene always begins in walking mode: 0.2 s after the start the
// walking character is put at the spawn point, whatever the scene data switched on. A loading
// panel covers the first 0.99 s.
#pragma once

#include <string_view>

#include "game_flow/ent.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/routine.h"
#include "rider/player_mode.h"

namespace bg {

// With a PlayerMode in the scene, the buttons' mount and dismount go through its switch, which
// calls back here to switch the sets; so do the Return key's, which the switch hears itself.
class Enter : public Component, private PlayerMode::Listener {
 public:
  Object* PainelDaley = nullptr;  // shown for the first 0.99 s
  Object* Painelads = nullptr;    // shown from 0.99 s on
  Ent Itens;

  // Mount: walking set off, riding set on. Idempotent; nothing is moved.
  void EntrarMoto();
  // Dismount: the character goes to the spawn point (position only), riding set off, walking
  // set on. Idempotent.
  void SairMoto();

  void OnStart() override;
  void OnDestroy() override;

  static constexpr float kStartDismountDelay = 0.2f;
  static constexpr float kPanelSwapDelay = 0.99f;
  static constexpr std::string_view kBikeTag = "Motoqueiro";
  static constexpr std::string_view kSpawnTag = "SpawnEntrarSairCarro";

  static void Describe(Fields<Enter>& f);

 private:
  void ModeSwitched(PlayerMode::Mode now) override;
  void ApplyRidingSet();
  void ApplyWalkingSet();
  Routine Inicio();
  Routine PanelSwapRoutine();
  // The active object tagged `tag`; without one, `current` stays (logged once).
  Object* FindTagged(std::string_view tag, Object* current) const;
};

}  // namespace bg
