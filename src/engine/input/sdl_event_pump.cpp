/*
 * Drains SDL's event queue and turns events into input state changes, pointer calls and requests
 * to the program. The window sees each event first; Handle then passes it by type to the window,
 * key, mouse, finger or controller code. Without an app_ or pointers_ sink their calls are
 * skipped, but the input state is still updated. Losing the focus or a controller ends in
 * ReleaseEverything, which clears keys and sticks together.
 */
#include "engine/input/sdl_event_pump.h"

#include <algorithm>

#include "engine/input/app_event_sink.h"
#include "engine/input/event_window.h"
#include "engine/input/input_state.h"
#include "engine/input/pointer_sink.h"
#include "engine/input/sdl_key_map.h"

namespace bg {

SdlEventPump::SdlEventPump(EventWindow& window, InputState& input)
    : window_(window), input_(input) {
  // Without controller support the keyboard and mouse still work.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0) {
    // Remembers only what started, because the destructor must quit exactly that.
    subsystems_ = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
  } else if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
    subsystems_ = SDL_INIT_EVENTS;
  }
}

SdlEventPump::~SdlEventPump() {
  // The controllers have to be closed while their subsystem is still running.
  for (SDL_GameController* c : controllers_)
    SDL_GameControllerClose(c);
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

void SdlEventPump::Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e))
    Handle(e);
}

void SdlEventPump::Handle(const SDL_Event& e) {
  window_.SawEvent(e);
  switch (e.type) {
    case SDL_QUIT:
      if (app_) app_->QuitRequested();
      break;
    case SDL_WINDOWEVENT:
      HandleWindow(e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(e.key);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleMouse(e);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFinger(e.tfinger);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      HandleController(e);
      break;
    default:
      break;
  }
}

void SdlEventPump::HandleWindow(const SDL_WindowEvent& e) {
  // SDL by default also sends SDL_QUIT when the last window closes, so the sink can hear of one
  // close twice.
  if (e.event == SDL_WINDOWEVENT_CLOSE && app_) app_->QuitRequested();
  // Keys held while the window loses focus would never see their release.
  if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
}

void SdlEventPump::HandleKey(const SDL_KeyboardEvent& e) {
  if (e.repeat) return;
  const Key key = KeyFromScancode(e.keysym.scancode);
  if (key == Key::Unknown) return;
  // The program's own keys (F1, F11, Escape) are the game keys pressed: a player who moved
  // pause to another key quits from the menu with that key.
  const Key pressed = input_.SetKeyboardKey(key, e.type == SDL_KEYDOWN);
  // SetKeyboardKey returns Unknown for releases and while the keyboard is captured, so the program
  // hears neither.
  if (pressed != Key::Unknown && app_) app_->KeyPressed(pressed);
}

void SdlEventPump::HandleMouse(const SDL_Event& e) {
  // Touch screens also send emulated mouse events; the fingers are reported on their own.
  if (e.type == SDL_MOUSEMOTION) {
    if (e.motion.which == SDL_TOUCH_MOUSEID) return;
    // Movement feeds the mouse axes only while the right button is held. SDL's y grows downwards,
    // so it is negated to make up positive.
    if (e.motion.state & SDL_BUTTON_RMASK) {
      input_.AddMouseDelta(static_cast<float>(e.motion.xrel) * kMouseAxisPerPixel,
                           -static_cast<float>(e.motion.yrel) * kMouseAxisPerPixel);
    }
    const Vec2 at =
        window_.PointToPixels({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
    if (mouseDown_ && pointers_) pointers_->PointerMove(PointerSink::kMousePointer, at);
    return;
  }
  if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
  const Vec2 at =
      window_.PointToPixels({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    // A press that ImGui takes leaves mouseDown_ false, so its moves and its release are not
    // reported either.
    if (mouseDown_ || window_.uiWantsMouse()) return;
    mouseDown_ = true;
    // Where the on-screen controls are, the mouse presses them as a finger would.
    input_.UseMode(input_.touchMode() ? InputMode::Touch : InputMode::Keyboard);
    if (pointers_) pointers_->PointerDown(PointerSink::kMousePointer, at);
  } else if (mouseDown_) {
    // A press the toolkit was given is ended wherever the pointer is now, even over an ImGui
    // window.
    mouseDown_ = false;
    if (pointers_) pointers_->PointerUp(PointerSink::kMousePointer, at);
  }
}

int SdlEventPump::FingerSlot(SDL_FingerID finger, bool create) {
  for (std::size_t i = 0; i < kFingers; ++i) {
    // Known fingers are looked up before a free slot is taken, so one finger never holds two
    // slots.
    if (fingerUsed_[i] && fingers_[i] == finger) return static_cast<int>(i);
  }
  if (!create) return -1;
  for (std::size_t i = 0; i < kFingers; ++i) {
    // The lowest free slot is taken: with fingers 0 and 1 down, lifting 0 gives the next finger id
    // 0 again.
    if (!fingerUsed_[i]) {
      fingerUsed_[i] = true;
      fingers_[i] = finger;
      return static_cast<int>(i);
    }
  }
  return -1;  // more fingers than slots: the extra ones are ignored
}

void SdlEventPump::HandleFinger(const SDL_TouchFingerEvent& e) {
  const Vec2 size = window_.pixelSize();
  // The event's position is a fraction of the window: 0.5 across a frame 1920 pixels wide is 960.
  const Vec2 at{e.x * size.x, e.y * size.y};
  // Only a landing may take a slot, so the moves and the lift of a finger that got none are
  // dropped.
  const int slot = FingerSlot(e.fingerId, e.type == SDL_FINGERDOWN);
  if (slot < 0) return;
  // The slot is freed even when no sink is set; otherwise lifted fingers would use up the slots.
  if (e.type == SDL_FINGERUP) fingerUsed_[static_cast<std::size_t>(slot)] = false;
  if (e.type == SDL_FINGERDOWN) input_.UseMode(InputMode::Touch);
  if (!pointers_) return;
  if (e.type == SDL_FINGERDOWN) pointers_->PointerDown(slot, at);
  if (e.type == SDL_FINGERMOTION) pointers_->PointerMove(slot, at);
  if (e.type == SDL_FINGERUP) pointers_->PointerUp(slot, at);
}

void SdlEventPump::HandleController(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index when a controller is added but an instance id when one is
      // removed, hence the different lookups.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
        controllers_.push_back(c);
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which);
      auto it = std::find(controllers_.begin(), controllers_.end(), c);
      if (c && it != controllers_.end()) {
        SDL_GameControllerClose(c);
        controllers_.erase(it);
      }
      // A pad that is gone sends no releases for what it held. This lifts held keyboard keys as
      // well.
      ReleaseEverything();
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const Key key =
          KeyFromControllerButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (key != Key::Unknown) input_.SetKey(key, e.type == SDL_CONTROLLERBUTTONDOWN);
      // A button without a game key still shows that the player is using the pad.
      if (e.type == SDL_CONTROLLERBUTTONDOWN) input_.UseMode(InputMode::Gamepad);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      sticks_.Apply(static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value, input_);
      // A stick resting a hair off centre is not the player picking the pad up.
      if (StickValue(e.caxis.value) != 0) input_.UseMode(InputMode::Gamepad);
      break;
    default:
      break;
  }
}

void SdlEventPump::ReleaseEverything() {
  input_.ReleaseAllKeys();
  input_.SetLeftStick(0, 0);
  input_.SetRightStick(0, 0);
  // The remembered axes have to go too: Apply sends all four, so the next event on one axis would
  // bring back the old values of the others.
  sticks_ = {};
}

}  // namespace bg
