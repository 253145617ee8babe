// Pointer events for the interface toolkit, in frame pixels from the top left. The mouse's left
// button is pointer kMousePointer; touch fingers get ids 0, 1, 2... in the order they land, and
// an id is reused once its finger lifts. Moves are reported only while a pointer is down.
#pragma once

#include "platform/math.h"

namespace bg {

class PointerSink {
 public:
  static constexpr int kMousePointer = -1;

  virtual ~PointerSink() = default;
  virtual void PointerDown(int id, Vec2 screenPx) = 0;
  virtual void PointerMove(int id, Vec2 screenPx) = 0;
  virtual void PointerUp(int id, Vec2 screenPx) = 0;
};

}  // namespace bg
