// Whether the pause panel or a full-screen advertisement covers the ride, for what the ride
// shows of its own (the trick display, the riding hints), which waits underneath.
#pragma once

#include "platform/engine.h"

namespace bg {

class AdManager;
class PauseToggle;

class ScreenCover {
 public:
  // Once, at start: the scene's pause toggle and advertising, either may be absent.
  void Find(const Scene& scene);
  bool up() const;

 private:
  PauseToggle* pause_ = nullptr;
  AdManager* ads_ = nullptr;
};

}  // namespace bg
