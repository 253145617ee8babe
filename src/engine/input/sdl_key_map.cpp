/*
 * Translates SDL scancodes and game controller buttons into the game's Key values by pure lookup,
 * with no state kept between calls and no required order. A scancode is tried first in the switch
 * of KeyFromScancode, then in the kOtherKeys table through OtherKey, and a miss in both gives
 * Key::Unknown. Controller buttons have a switch of their own, which returns keys that the
 * keyboard switch can return too, so the result alone does not tell a button from its key.
 */
#include "engine/input/sdl_key_map.h"

namespace bg {
namespace {

// One row of the table below. Rows may stand in any order, since the lookup compares them one by
// one.
struct ScancodeKey {
  SDL_Scancode code;
  Key key;
};

// The keys beyond the game's own, for players who move a control to one of them.
constexpr ScancodeKey kOtherKeys[] = {
    {SDL_SCANCODE_B, Key::B},
    {SDL_SCANCODE_G, Key::G},
    {SDL_SCANCODE_H, Key::H},
    {SDL_SCANCODE_I, Key::I},
    {SDL_SCANCODE_J, Key::J},
    {SDL_SCANCODE_K, Key::K},
    {SDL_SCANCODE_L, Key::L},
    {SDL_SCANCODE_M, Key::M},
    {SDL_SCANCODE_N, Key::N},
    {SDL_SCANCODE_O, Key::O},
    {SDL_SCANCODE_P, Key::P},
    {SDL_SCANCODE_Q, Key::Q},
    {SDL_SCANCODE_T, Key::T},
    {SDL_SCANCODE_U, Key::U},
    {SDL_SCANCODE_V, Key::V},
    {SDL_SCANCODE_Y, Key::Y},
    {SDL_SCANCODE_Z, Key::Z},
    {SDL_SCANCODE_0, Key::Num0},
    {SDL_SCANCODE_1, Key::Num1},
    {SDL_SCANCODE_2, Key::Num2},
    {SDL_SCANCODE_3, Key::Num3},
    {SDL_SCANCODE_4, Key::Num4},
    {SDL_SCANCODE_5, Key::Num5},
    {SDL_SCANCODE_6, Key::Num6},
    {SDL_SCANCODE_7, Key::Num7},
    {SDL_SCANCODE_8, Key::Num8},
    {SDL_SCANCODE_9, Key::Num9},
    {SDL_SCANCODE_F3, Key::F3},
    {SDL_SCANCODE_F4, Key::F4},
    {SDL_SCANCODE_F5, Key::F5},
    {SDL_SCANCODE_F6, Key::F6},
    {SDL_SCANCODE_F7, Key::F7},
    {SDL_SCANCODE_F8, Key::F8},
    {SDL_SCANCODE_F9, Key::F9},
    {SDL_SCANCODE_F10, Key::F10},
    {SDL_SCANCODE_F12, Key::F12},
    {SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDL_SCANCODE_RCTRL, Key::RightCtrl},
    {SDL_SCANCODE_LALT, Key::Alt},
    {SDL_SCANCODE_RALT, Key::RightAlt},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_INSERT, Key::Insert},
    {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_PAGEUP, Key::PageUp},
    {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
    {SDL_SCANCODE_MINUS, Key::Minus},
    {SDL_SCANCODE_EQUALS, Key::Equals},
    {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, Key::Apostrophe},
    {SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_PERIOD, Key::Period},
    {SDL_SCANCODE_SLASH, Key::Slash},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash},
    {SDL_SCANCODE_GRAVE, Key::Grave},
    {SDL_SCANCODE_KP_0, Key::Keypad0},
    {SDL_SCANCODE_KP_1, Key::Keypad1},
    {SDL_SCANCODE_KP_2, Key::Keypad2},
    {SDL_SCANCODE_KP_3, Key::Keypad3},
    {SDL_SCANCODE_KP_4, Key::Keypad4},
    {SDL_SCANCODE_KP_5, Key::Keypad5},
    {SDL_SCANCODE_KP_6, Key::Keypad6},
    {SDL_SCANCODE_KP_7, Key::Keypad7},
    {SDL_SCANCODE_KP_8, Key::Keypad8},
    {SDL_SCANCODE_KP_9, Key::Keypad9},
};

// Linear scan in which the first matching row wins, so a second row for the same scancode would
// have no effect.
Key OtherKey(SDL_Scancode code) {
  for (const ScancodeKey& k : kOtherKeys) {
    if (k.code == code) return k.key;
  }
  // Reached by scancodes that neither the switch nor the table lists, such as
  // SDL_SCANCODE_KP_PLUS.
  return Key::Unknown;
}

}  // namespace

// The switch has precedence: a scancode with a case here never reaches the table, so a row added
// there for it would be ignored. Codes name positions, not letters: on a French AZERTY keyboard
// the key labelled A reports SDL_SCANCODE_Q and becomes Key::Q.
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
    // Both Enter keys give one Key, so they cannot be bound to different controls, unlike the
    // keypad digits, which have keys of their own.
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    // Left Shift only; the right one comes out of the table as Key::RightShift. Ctrl is split the
    // same way.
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
      return OtherKey(code);
  }
}

// A button takes on whatever control its key has, so changing a case here moves that button's
// action.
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
    // Pressing the stick in, which SDL reports as a button; tilting it arrives as axis motion
    // instead.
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
    // Buttons without a case, such as SDL_CONTROLLER_BUTTON_GUIDE, end here.
    default:
      return Key::Unknown;
  }
}

}  // namespace bg
