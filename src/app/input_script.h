// Timed input events from an --input file, applied through the same paths as real input.
//
//   [{"t": 0.5, "key": "Up", "down": true},
//    {"t": 1.0, "pointer": "down", "id": 0, "at": "Forward"},
//    {"t": 2.0, "mouse": [dx, dy]}, {"t": 3.0, "click": "PlayButton"},
//    {"t": 4.0, "choose": "SoundDropdown", "option": 1}]
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "platform/math.h"

namespace bg {

// What a script needs of the interface toolkit. Element names resolve when the event is due.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  virtual bool ElementCenter(const std::string& name, Vec2& screenPx) = 0;
  virtual void PointerDown(int id, Vec2 screenPx) = 0;
  virtual void PointerMove(int id, Vec2 screenPx) = 0;
  virtual void PointerUp(int id, Vec2 screenPx) = 0;
  virtual bool Choose(const std::string& dropdown, int option, std::string& error) = 0;
};

struct InputEvent {
  enum class Kind { Key, Pointer, Mouse, Click, Choose };
  enum class PointerAction { Down, Move, Up };
  double t = 0;
  Kind kind = Kind::Key;
  std::string where;  // "event N (t = ...)" for messages
  Key key = Key::Unknown;
  bool down = false;
  PointerAction action = PointerAction::Down;
  int id = 0;
  std::string element;         // "at" element, click or choose target
  std::optional<Vec2> at, by;  // screen pixels
  Vec2 mouse;
  int option = 0;
};

class InputScript {
 public:
  // Parses and checks the file; false with a one-line `error` naming the file and event.
  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::string& text, const std::string& name, std::string& error);

  // Applies every event due by `now` (seconds since start) and the ups of last frame's clicks.
  // False with `error` when an event cannot be applied (unknown element).
  bool Apply(double now, InputState& input, ScriptTarget* ui, std::string& error);
  bool finished() const { return next_ >= events_.size() && pendingUps_.empty(); }
  const std::vector<InputEvent>& events() const { return events_; }

 private:
  bool ApplyPointer(const InputEvent& e, ScriptTarget& ui, std::string& error);
  bool ApplyOne(const InputEvent& e, InputState& input, ScriptTarget* ui, std::string& error);

  struct PendingUp {
    int id;
    Vec2 at;
  };
  std::vector<InputEvent> events_;
  std::size_t next_ = 0;
  std::vector<PendingUp> pendingUps_;
  std::vector<std::pair<int, Vec2>> pointers_;  // where each pointer is
  std::string name_;
};

}  // namespace bg
