// The window as event handling sees it: the frontend implements it, so input code needs neither
// the renderer nor Dear ImGui.
#pragma once

#include <SDL.h>

#include "platform/math.h"

namespace bg {

class EventWindow {
 public:
  virtual ~EventWindow() = default;
  // Every event, before the pump reads it (Dear ImGui's SDL backend follows mouse and keys).
  virtual void SawEvent(const SDL_Event& e) = 0;
  // A press over an ImGui window (the colour picker) belongs to ImGui, not to the toolkit.
  virtual bool uiWantsMouse() const = 0;
  // SDL's window coordinates (points) in frame pixels; they differ on high-density screens.
  virtual Vec2 PointToPixels(Vec2 point) const = 0;
  // The frame's size in pixels, for touch positions that SDL gives as fractions.
  virtual Vec2 pixelSize() const = 0;
};

}  // namespace bg
