/*
 * Switches the ride scene between its walking and riding objects, by buttons or by the mode
 * switch. A request goes to the followed switch when there is one, and its callback ModeSwitched
 * then applies the matching set; otherwise the set is applied directly. OnStart resolves the
 * tagged objects first, and timed routines later force walking mode and swap the panels.
 */
#include "game_flow/enter.h"

#include <string>

#include "game_flow/stored_values.h"

namespace bg {
namespace {

constexpr std::string_view kType = "Enter";

// A reference the scene data left out, or an object destroyed since, is skipped: the rest of the
// set still switches.
void SetActive(Object* object, bool active) {
  if (object && object->alive()) object->SetActive(active);
}

}  // namespace

void Enter::Describe(Fields<Enter>& f) {
  f("PainelDaley", &Enter::PainelDaley)("Painelads", &Enter::Painelads)("Itens", &Enter::Itens);
}

// The tag lookups must come before the first ApplyWalkingSet, which switches the bicycle off:
// FindTagged sees active objects only. Inicio is started earlier but waits first, so its dismount
// finds them resolved.
void Enter::OnStart() {
  SetActive(PainelDaley, true);
  SetActive(Painelads, false);
  StartRoutine(Inicio());
  Itens.Spaw = FindTagged(kSpawnTag, Itens.Spaw);
  Itens.PlayerMoto = FindTagged(kBikeTag, Itens.PlayerMoto);
  StartRoutine(PanelSwapRoutine());
  Follow(scene());
}

void Enter::OnDestroy() {
  Unfollow();
}

void Enter::ModeSwitched(PlayerMode::Mode now) {
  if (now == PlayerMode::Mode::Walking)
    ApplyWalkingSet();
  else
    ApplyRidingSet();
}

Object* Enter::FindTagged(std::string_view tag, Object* current) const {
  if (Object* found = scene().FindWithTag(tag)) return found;
  LogFrom(*this, kType,
          "no active object is tagged \"" + std::string(tag) + "\"; keeping " +
              (current ? "\"" + current->path() + "\" from the scene data" : "none"));
  return current;
}

void Enter::EntrarMoto() {
  // When Mount returns false the riding set is applied here, so the button still has its effect.
  if (followed() && followed()->Mount()) return;
  ApplyRidingSet();
}

void Enter::SairMoto() {
  if (followed()) {
    // Returning leaves the sets to ModeSwitched; applying them here would show the walking
    // character before a crash has finished.
    followed()->Dismount();  // during a crash, once the rider is back
    return;
  }
  ApplyWalkingSet();
}

void Enter::ApplyRidingSet() {
  SetActive(Itens.Player, false);
  SetActive(Itens.PlayerMoto, true);
  SetActive(Itens.CvPlayer, false);
  SetActive(Itens.CvMoto, true);
  SetActive(Itens.CamPlayer, false);
  SetActive(Itens.CamMoto, true);
  SetActive(Itens.Camsair, true);
}

void Enter::ApplyWalkingSet() {
  Object* player = Itens.Player;
  Object* spawn = Itens.Spaw;
  // Moved before it is switched on, so the character appears already at the spawn point. Without a
  // live spawn object it stays where it was and the sets still switch.
  if (player && player->alive() && spawn && spawn->alive()) player->setPosition(spawn->position());
  SetActive(Itens.Player, true);
  SetActive(Itens.PlayerMoto, false);
  SetActive(Itens.CvPlayer, true);
  SetActive(Itens.CvMoto, false);
  SetActive(Itens.CamPlayer, true);
  SetActive(Itens.CamMoto, false);
  SetActive(Itens.Camsair, false);
}

Routine Enter::Inicio() {
  // The dismount comes at 0.2 s, while PainelDaley, up until 0.99 s, still covers the jump.
  co_await WaitSeconds{kStartDismountDelay};
  SairMoto();
}

// Only the first pass changes anything; the later ones re-apply the same state.
Routine Enter::PanelSwapRoutine() {
  for (;;) {
    co_await WaitSeconds{kPanelSwapDelay};
    SetActive(PainelDaley, false);
    SetActive(Painelads, true);
  }
}

}  // namespace bg
