// The synthesised sounds, rendered once into the bank from oscillators and filtered noise:
// "click", "thud", "trick" (a landed trick), "comboLost", "crash" (one-shots), "roll",
// "rollDirt", "rollGrass", "rollWood", "freewheel" and "wind" (seamless loops). The same samples
// every run.
#pragma once

#include "engine/audio/sound_bank.h"

namespace bg {

void AddSynthSounds(SoundBank& bank);

}  // namespace bg
