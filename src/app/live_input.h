// Input decided while the game runs, from what it shows (the soak bot plays this way): asked
// once a frame after the --input script, it presses keys and points through the same paths.
#pragma once

namespace bg {

class InputState;
class ScriptTarget;

class LiveInput {
 public:
  virtual ~LiveInput() = default;
  // `now`: the game time this frame's events are due by, as for the script.
  virtual void Apply(double now, InputState& input, ScriptTarget& ui) = 0;
};

}  // namespace bg
