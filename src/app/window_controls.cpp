/*
 * The pump gets this object as its event sink, so a key press returns through KeyPressed, is
 * resolved against the held input and is performed at once.
 */
#include "app/window_controls.h"

#include "engine/input/input_state.h"
#include "engine/render/frontend.h"

namespace bg {

WindowControls::WindowControls(Frontend& frontend, InputState& input, PointerSink* pointers)
    : frontend_(frontend), input_(input), pump_(frontend, input) {
  pump_.setPointerSink(pointers);
  pump_.setAppEvents(this);
}

bool WindowControls::Pump() {
  pump_.Pump();
  // Nothing resets quit_, so once it is set each later call returns false too.
  return !quit_;
}

void WindowControls::KeyPressed(Key key) {
  Perform(bindings_.Resolve(key, input_));
}

void WindowControls::Perform(AppAction action) {
  switch (action) {
    case AppAction::None:
      break;
    case AppAction::ToggleDevOverlay:
      frontend_.overlay().Toggle();
      break;
    case AppAction::ToggleFullscreen:
      if (toggleFullscreen_)
        toggleFullscreen_();
      else
        frontend_.SetFullscreen(!frontend_.fullscreen());
      break;
    case AppAction::Quit:
      quit_ = true;
      break;
  }
}

}  // namespace bg
