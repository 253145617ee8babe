// Timed input events from an --input file, applied through the same paths as real input.
//
//   [{"t": 0.5, "key": "Up", "down": true},
//    {"t": 1.0, "pointer": "down", "id": 0, "at": "Forward"},
//    {"t": 2.0, "mouse": [dx, dy]}, {"t": 3.0, "click": "PlayButton"},
//    {"t": 4.0, "choose": "SoundDropdown", "option": 1},
//    {"t": 5.0, "pad": "b", "down": true}, {"t": 6.0, "pad": "lefty", "value": -1}]
// Pad events press a gamepad (SDL's button and axis names; see ScriptGamepad).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/input/script_gamepad.h"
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

// Small and flat: a script of a million events takes tens of megabytes, not hundreds.
struct InputEvent {
  enum class Kind : uint8_t { Key, Pointer, Mouse, Click, Choose, Pad };
  enum class PointerAction : uint8_t { Down, Move, Up };
  static constexpr uint32_t kNoElement = UINT32_MAX;
  double t = 0;
  uint32_t index = 0;             // position in the file, for messages ("/3")
  uint32_t element = kNoElement;  // "at" element, click or choose target (InputScript::name)
  Kind kind = Kind::Key;
  PointerAction action = PointerAction::Down;
  Key key = Key::Unknown;
  bool down = false;
  bool hasAt = false, hasBy = false;
  int32_t id = 0;
  int32_t option = 0;
  Vec2 at, by;  // screen pixels
  Vec2 mouse;
  int8_t padButton = -1, padAxis = -1;  // SDL_GameControllerButton / SDL_GameControllerAxis
  float padValue = 0;
};

class InputScript {
 public:
  // Scripts larger than this are refused (a million events take about 45 MB).
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  // Parses and checks the file, as strictly as scene files (unknown and duplicate keys are
  // errors); false with a one-line `error` naming the file and the JSON pointer:
  //   script.json: /3/t: expected a number of seconds >= 0
  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::string& text, const std::string& name, std::string& error);

  // Applies every event due by `now` (seconds since start) and the up of last frame's click.
  // Clicks go one per frame: a click due while the last one is still down waits for the next
  // frame, with the events after it. False with `error` when an event cannot be applied
  // (unknown element).
  bool Apply(double now, InputState& input, ScriptTarget* ui, std::string& error);
  bool finished() const { return next_ >= events_.size() && !clickUp_; }
  // Pad events go to `pad` (not owned); without one they cannot be applied.
  void setGamepad(ScriptGamepad* pad) { pad_ = pad; }
  bool usesGamepad() const;
  // Events due by `now` still waiting (behind clicks of one frame): the run ended before them.
  std::size_t DueButNotApplied(double now) const;
  const std::vector<InputEvent>& events() const { return events_; }
  const std::string& name(uint32_t element) const { return names_[element]; }

 private:
  friend class ScriptReader;
  bool ApplyPointer(const InputEvent& e, ScriptTarget& ui, std::string& error);
  bool ElementAt(const InputEvent& e, ScriptTarget& ui, Vec2& at, std::string& error) const;
  std::string Where(const InputEvent& e) const;
  bool ApplyOne(const InputEvent& e, InputState& input, ScriptTarget* ui, std::string& error);

  bool ApplyPad(const InputEvent& e, std::string& error);

  ScriptGamepad* pad_ = nullptr;
  std::vector<InputEvent> events_;
  std::vector<std::string> names_;  // element names, each once
  std::size_t next_ = 0;
  std::optional<Vec2> clickUp_;                 // where last frame's click goes up
  std::vector<std::pair<int, Vec2>> pointers_;  // where each pointer is
  std::string name_;
};

}  // namespace bg
