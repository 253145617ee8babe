/*
 * Shows the brake control in walking mode and hides it in any other, through the same two methods
 * the buttons call. OnStart follows the mode switch and OnDestroy stops following it.
 */
#include "game_flow/freio.h"

#include <string>

#include "game_flow/stored_values.h"

namespace bg {

void freio::Describe(Fields<freio>& f) {
  f("freios", &freio::freios);
}

void freio::OnStart() {
  Follow(scene());
  // An object that starts switched off is not found by tag; the reference from the scene data then
  // remains in use.
  if (Object* found = scene().FindWithTag(kBrakeTag)) {
    freios = found;
    return;
  }
  LogFrom(*this, "freio",
          "no active object is tagged \"" + std::string(kBrakeTag) + "\"; the brake control " +
              (freios ? "stays \"" + freios->path() + "\" from the scene data" : "is missing"));
}

void freio::OnDestroy() {
  Unfollow();
}

void freio::ModeSwitched(PlayerMode::Mode now) {
  if (now == PlayerMode::Mode::Walking)
    Sairfreios();
  else
    Entrarfreios();
}

void freio::Sairfreios() {
  if (freios && freios->alive()) freios->SetActive(true);
}

void freio::Entrarfreios() {
  if (freios && freios->alive()) freios->SetActive(false);
}

}  // namespace bg
