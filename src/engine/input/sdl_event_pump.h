// Reads SDL's events each frame and feeds them where they belong: keys, mouse movement and
// gamepad into the input state; mouse presses and touch fingers to the pointer sink; every
// event to the window; close requests and keyboard presses to the program.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "engine/input/controller_sticks.h"
#include "platform/input.h"

namespace bg {

class AppEventSink;
class EventWindow;
class InputState;
class PointerSink;

// "Mouse X" / "Mouse Y" per pixel of pointer movement (with the right button held).
inline constexpr float kMouseAxisPerPixel = 0.1f;

class SdlEventPump {
 public:
  static constexpr std::size_t kFingers = 10;

  // Starts SDL's event and game controller subsystems (SDL counts starts, so the window's and
  // this one end independently).
  SdlEventPump(EventWindow& window, InputState& input);
  ~SdlEventPump();
  SdlEventPump(const SdlEventPump&) = delete;
  SdlEventPump& operator=(const SdlEventPump&) = delete;

  // Either may be null.
  void setPointerSink(PointerSink* pointers) { pointers_ = pointers; }
  void setAppEvents(AppEventSink* app) { app_ = app; }

  // Handles every pending event. Call after InputState::BeginFrame.
  void Pump();
  void Handle(const SDL_Event& e);

 private:
  void HandleKey(const SDL_KeyboardEvent& e);
  void HandleWindow(const SDL_WindowEvent& e);
  void HandleMouse(const SDL_Event& e);
  void HandleFinger(const SDL_TouchFingerEvent& e);
  void HandleController(const SDL_Event& e);
  void ReleaseEverything();
  int FingerSlot(SDL_FingerID finger, bool create);

  EventWindow& window_;
  InputState& input_;
  PointerSink* pointers_ = nullptr;
  AppEventSink* app_ = nullptr;
  Uint32 subsystems_ = 0;
  bool mouseDown_ = false;
  std::array<SDL_FingerID, kFingers> fingers_{};
  std::array<bool, kFingers> fingerUsed_{};
  ControllerSticks sticks_;
  std::vector<SDL_GameController*> controllers_;
};

}  // namespace bg
