/*
 * Looks the sound up once at start, then raises the level each frame up to `volume`, starting the
 * loop at the first level above zero.
 */
#include "feel/menu_music.h"

#include <algorithm>

namespace bg {

void MenuMusic::Describe(Fields<MenuMusic>& f) {
  f("sound", &MenuMusic::sound)("volume", &MenuMusic::volume).Range(0, 1);
  f("fadeIn", &MenuMusic::fadeIn).Min(0)("level", &MenuMusic::level);
}

void MenuMusic::OnStart() {
  if (Audio* audio = engine().services().audio) id_ = audio->Find(sound);
}

void MenuMusic::OnFrame() {
  Audio* audio = engine().services().audio;
  if (!audio || !id_.valid()) return;
  // Unscaled time keeps the fade independent of the game's time scale; 0.3 over 2 s rises 0.15 per
  // second.
  const float step = fadeIn > 0 ? volume * engine().time().unscaledDeltaTime() / fadeIn : volume;
  level = std::min(volume, level + step);
  if (loop_.valid()) {
    audio->SetLoop(loop_, level, 1);
  } else if (level > 0) {
    loop_ = audio->StartLoop(id_, level, 1);
  }
}

void MenuMusic::OnDisable() {
  if (Audio* audio = engine().services().audio) audio->StopLoop(loop_);
  loop_ = {};
  level = 0;
}

}  // namespace bg
