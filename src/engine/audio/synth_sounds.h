// The synthesised sounds, rendered once into the bank from oscillators and filtered noise:
// "click", "thud", "trick" (a landed trick), "comboLost" (one-shots), "roll" and "wind"
// (seamless loops). The same samples every run.
#pragma once

#include "engine/audio/sound_bank.h"

namespace bg {

void AddSynthSounds(SoundBank& bank);

}  // namespace bg
