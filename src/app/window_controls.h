// The program's side of a window's events: reads them each frame through the event pump, runs
// the key bindings' actions on the frontend, and ends the run on the close button or the Quit
// binding.
#pragma once

#include <functional>

#include "app/key_bindings.h"
#include "engine/input/app_event_sink.h"
#include "engine/input/sdl_event_pump.h"

namespace bg {

class Frontend;
class InputState;
class PointerSink;

class WindowControls final : public AppEventSink {
 public:
  // `pointers` may be null.
  WindowControls(Frontend& frontend, InputState& input, PointerSink* pointers);

  // This frame's events, after InputState::BeginFrame. False once the program should end.
  bool Pump();
  KeyBindings& bindings() { return bindings_; }
  // What F11 does instead of switching the frontend itself (the game keeps the setting).
  void setFullscreenToggle(std::function<void()> toggle) { toggleFullscreen_ = std::move(toggle); }

  void QuitRequested() override { quit_ = true; }
  void KeyPressed(Key key) override;

 private:
  void Perform(AppAction action);

  Frontend& frontend_;
  const InputState& input_;
  KeyBindings bindings_;
  SdlEventPump pump_;
  bool quit_ = false;
  std::function<void()> toggleFullscreen_;
};

}  // namespace bg
