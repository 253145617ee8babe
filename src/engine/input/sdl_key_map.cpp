#include "engine/input/sdl_key_map.h"

namespace bg {

Key KeyFromScancode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_W:
      return Key::W;
    case SDL_SCANCODE_A:
      return Key::A;
    case SDL_SCANCODE_S:
      return Key::S;
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_X:
      return Key::X;
    case SDL_SCANCODE_C:
      return Key::C;
    case SDL_SCANCODE_R:
      return Key::R;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_LSHIFT:
      return Key::Shift;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_F1:
      return Key::F1;
    case SDL_SCANCODE_F2:
      return Key::F2;
    case SDL_SCANCODE_F11:
      return Key::F11;
    case SDL_SCANCODE_F:
      return Key::F;
    case SDL_SCANCODE_E:
      return Key::E;
    case SDL_SCANCODE_LCTRL:
      return Key::Ctrl;
    default:
      return Key::Unknown;
  }
}

Key KeyFromControllerButton(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return Key::Space;
    case SDL_CONTROLLER_BUTTON_X:
      return Key::X;
    case SDL_CONTROLLER_BUTTON_B:
      return Key::Return;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::Escape;
    case SDL_CONTROLLER_BUTTON_Y:
      return Key::C;
    case SDL_CONTROLLER_BUTTON_BACK:
      return Key::R;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return Key::Shift;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return Key::F;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return Key::E;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return Key::Tab;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::Right;
    default:
      return Key::Unknown;
  }
}

}  // namespace bg
