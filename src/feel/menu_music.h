// A quiet music loop while its scene lasts (the menu's), faded in at the start. Silent without
// audio or without the sound.
#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class MenuMusic : public Component {
 public:
  std::string sound = "menu_music";
  float volume = 0.3f;  // of full level: under the interface's clicks
  float fadeIn = 2;     // s
  float level = 0;      // state, for traces: the volume now

  static void Describe(Fields<MenuMusic>& f);
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  SoundId id_;
  LoopHandle loop_;
};

}  // namespace bg
