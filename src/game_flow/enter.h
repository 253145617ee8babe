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

namespace bg {

class Enter : public Component {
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

  static constexpr float kStartDismountDelay = 0.2f;
  static constexpr float kPanelSwapDelay = 0.99f;
  static constexpr std::string_view kBikeTag = "Motoqueiro";
  static constexpr std::string_view kSpawnTag = "SpawnEntrarSairCarro";

  static void Describe(Fields<Enter>& f);

 private:
  Routine Inicio();
  Routine PanelSwapRoutine();
  // The active object tagged `tag`; without one, `current` stays (logged once).
  Object* FindTagged(std::string_view tag, Object* current) const;
};

}  // namespace bg
