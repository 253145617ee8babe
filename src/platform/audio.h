// Sounds that game code plays: named sound assets (synthesised ones, and WAV files from the
// content's sounds folder, named after the file without ".wav"), as one-shots or as loops whose
// volume and pitch follow the game each frame. The global volume is the device's audioVolume()
// and scales everything. Without a window nothing is heard, but the mixer still runs.
//
// Synthesised sounds: "click" (interface tick), "thud" (a dull impact), "roll" (tyre noise with a
// hum, meant as a loop; pitch brightens it) and its kin for other ground, "rollDirt" (crunch),
// "rollGrass" (swish) and "rollWood" (rumble and plank knocks), "freewheel" (ratchet ticks, a
// loop: pitch sets their rate), "wind" (gusting noise, a loop), "crash" (a bicycle and rider
// hitting the ground), "trick" (two rising notes for a landed trick) and "comboLost" (a falling
// buzz). Files: "bell", "challenge", "menu_music" (a quiet loop for the menu).
#pragma once

#include <cstdint>
#include <string_view>

namespace bg {

struct SoundId {
  int index = -1;
  bool valid() const { return index >= 0; }
};

struct LoopHandle {
  uint32_t value = 0;  // 0: no loop
  bool valid() const { return value != 0; }
};

class Audio {
 public:
  virtual ~Audio() = default;
  // An invalid id when no sound has that name; playing an invalid id does nothing.
  virtual SoundId Find(std::string_view name) const = 0;
  // Volume 0..1 (scaled by the global volume); pitch is the playback rate, 1 as recorded, 2 an
  // octave up and twice as short. Both are clamped to what the mixer supports.
  virtual void PlayOneShot(SoundId sound, float volume, float pitch) = 0;
  // Fades in over a few milliseconds. Invalid when the sound is missing or every loop is taken.
  virtual LoopHandle StartLoop(SoundId sound, float volume, float pitch) = 0;
  // Changes glide over a few milliseconds, so calling this every frame never clicks.
  virtual void SetLoop(LoopHandle loop, float volume, float pitch) = 0;
  // Fades out and frees the loop; the handle is then dead (later calls with it do nothing).
  virtual void StopLoop(LoopHandle loop) = 0;
  // The interface click (buttons and dropdown picks play it already): "click" at full volume.
  virtual void PlayClick() = 0;
};

}  // namespace bg
