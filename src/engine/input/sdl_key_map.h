// SDL's keys and game controller buttons as the game's keys.
#pragma once

#include <SDL.h>

#include "platform/input.h"

namespace bg {

// Key::Unknown for keys the game does not use. Scancodes, so WASD sit where they are on any
// keyboard layout.
Key KeyFromScancode(SDL_Scancode code);
// Game controller buttons as the keys they stand for (A = Space, X = X, B = Return,
// Start = Escape, left shoulder = Shift, the d-pad = arrows); Key::Unknown otherwise.
Key KeyFromControllerButton(SDL_GameControllerButton button);

}  // namespace bg
