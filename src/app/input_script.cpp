/*
 * Turns a JSON list of timed events into a compact list sorted by time, then replays it frame by
 * frame. Parse feeds the text to ScriptReader, which builds one event at a time, has EventParser
 * check it, and appends the result to the script's events and name table. Apply then walks that
 * list with a single forward index and sends each due event to the input state, the gamepad or the
 * interface target. A script must be parsed before it is applied, and a pad event also needs a
 * gamepad set first. Element names stay unresolved until their event is due, so an event may name
 * an element that does not exist yet at load time.
 */
#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/device/one_line.h"
#include "engine/device/regular_file.h"

namespace bg {

using nlohmann::json;

namespace {

// Pointer ids the script uses for clicks, clear of the ids a script gives its fingers.
constexpr int kClickPointer = 1000;
// An event is an object of numbers, strings and [x, y] pairs: anything nested deeper is wrong.
constexpr int kMaxDepth = 4;

// The size is tested before the elements are indexed, since indexing a const JSON array past its
// end is undefined. `v` is written only on success.
bool ReadVec2(const json& j, Vec2& v) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  v = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

// Turns one event object into an InputEvent. Errors say which key ("" for the event itself).
class EventParser {
 public:
  // Both references belong to ScriptReader::Finish, so a parser lives no longer than the event it
  // checks. After a failure `e` may be half filled, and Finish drops it.
  EventParser(const json& j, InputEvent& e) : j_(j), e_(e) {}
  std::string key, why;  // set on failure
  std::string elementName;

  // Picks the event's kind from whichever kind key is present. Each key is looked up with
  // contains() before it is read, because operator[] on a const JSON object must not be given a
  // missing key.
  bool Parse() {
    if (!j_.is_object()) return Fail("", "expected an event object");
    if (!j_.contains("t")) return Fail("", "missing \"t\" (seconds >= 0)");
    if (!j_["t"].is_number() || j_["t"].get<double>() < 0)
      return Fail("t", "expected a number of seconds >= 0");
    e_.t = j_["t"].get<double>();
    const char* kind = nullptr;
    // The loop goes on after a match so that a second kind is caught: an event with both "key" and
    // "click" fails at "click" and the message names "key".
    for (const char* k : {"key", "pointer", "mouse", "click", "choose", "pad"}) {
      if (!j_.contains(k)) continue;
      if (kind)
        return Fail(k, std::string("an event has one kind; this one is also \"") + kind + "\"");
      kind = k;
    }
    if (!kind)
      return Fail("", "unknown event: expected one of key, pointer, mouse, click, choose, pad");
    std::string_view k = kind;
    // Only() runs first, so a misspelt key is reported as unknown rather than as the missing key
    // it was meant to be.
    if (k == "key") return Only({"t", "key", "down"}) && ParseKey();
    if (k == "pointer") return Only({"t", "pointer", "id", "at", "by"}) && ParsePointer();
    if (k == "mouse") return Only({"t", "mouse"}) && ParseMouse();
    if (k == "click") return Only({"t", "click"}) && ParseClick();
    if (k == "pad") return Only({"t", "pad", "down", "value"}) && ParsePad();
    return Only({"t", "choose", "option"}) && ParseChoose();
  }

 private:
  bool Fail(std::string k, std::string what) {
    key = std::move(k);
    why = std::move(what);
    return false;
  }
  bool Only(std::initializer_list<const char*> allowed) {
    for (const auto& item : j_.items()) {
      const std::string& k = item.key();
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; })) {
        std::string list;
        for (const char* a : allowed)
          list += std::string(list.empty() ? "" : ", ") + a;
        return Fail(k, "unknown key (expected " + list + ")");
      }
    }
    return true;
  }
  bool ParseKey() {
    e_.kind = InputEvent::Kind::Key;
    if (!j_["key"].is_string()) return Fail("key", "expected a key name");
    e_.key = KeyFromName(j_["key"].get<std::string>());
    if (e_.key == Key::Unknown)
      return Fail("key", "unknown key \"" + j_["key"].get<std::string>() + "\"");
    if (!j_.contains("down") || !j_["down"].is_boolean())
      return Fail("down", "expected true or false");
    e_.down = j_["down"].get<bool>();
    return true;
  }
  bool ParsePointer() {
    e_.kind = InputEvent::Kind::Pointer;
    const json& p = j_["pointer"];
    // A value that is not a string compares unequal to all three words and ends in the same error,
    // so no type check is needed first.
    if (p == "down")
      e_.action = InputEvent::PointerAction::Down;
    else if (p == "move")
      e_.action = InputEvent::PointerAction::Move;
    else if (p == "up")
      e_.action = InputEvent::PointerAction::Up;
    else
      return Fail("pointer", "expected \"down\", \"move\" or \"up\"");
    if (j_.contains("id") &&
        !(j_["id"].is_number_integer() && j_["id"] >= INT32_MIN && j_["id"] <= INT32_MAX))
      return Fail("id", "expected an integer");
    // Without an "id" the event is for pointer 0, so a script with one finger can leave it out.
    e_.id = j_.value("id", 0);
    if (j_.contains("at")) {
      const json& at = j_["at"];
      // "at" is either a name, looked up when the event is due, or a fixed position in screen
      // pixels. An event therefore never has both elementName and hasAt.
      if (at.is_string()) {
        elementName = at.get<std::string>();
        if (elementName.empty()) return Fail("at", "expected an element name, got \"\"");
      } else if (ReadVec2(at, e_.at)) {
        e_.hasAt = true;
      } else {
        return Fail("at", "expected an element name or [x, y]");
      }
    }
    // A move may carry both "at" and "by": ApplyPointer takes the position first and adds the
    // offset to it.
    if (j_.contains("by")) {
      if (e_.action != InputEvent::PointerAction::Move || !ReadVec2(j_["by"], e_.by))
        return Fail("by", "expected [dx, dy] on a move");
      e_.hasBy = true;
    }
    // An "up" passes without a target, because the pointer then goes up where it last was.
    bool hasTarget = !elementName.empty() || e_.hasAt;
    if (e_.action == InputEvent::PointerAction::Down && !hasTarget)
      return Fail("", "a pointer going down needs \"at\"");
    if (e_.action == InputEvent::PointerAction::Move && !hasTarget && !e_.hasBy)
      return Fail("", "a pointer move needs \"at\" or \"by\"");
    return true;
  }
  // A button goes down or up; an axis takes a value.
  bool ParsePad() {
    e_.kind = InputEvent::Kind::Pad;
    if (!j_["pad"].is_string()) return Fail("pad", "expected a gamepad button or axis name");
    const std::string name = j_["pad"].get<std::string>();
    SDL_GameControllerButton button;
    SDL_GameControllerAxis axis;
    if (ScriptGamepad::ButtonFromName(name, button)) {
      if (j_.contains("value")) return Fail("value", "a button goes down or up (\"down\")");
      if (!j_.contains("down") || !j_["down"].is_boolean())
        return Fail("down", "expected true or false");
      // Just one of padButton and padAxis is set for a pad event. The other keeps its -1, which is
      // how ApplyPad tells the two apart.
      e_.padButton = static_cast<int8_t>(button);
      e_.down = j_["down"].get<bool>();
      return true;
    }
    if (ScriptGamepad::AxisFromName(name, axis)) {
      if (j_.contains("down")) return Fail("down", "an axis takes a \"value\"");
      if (!j_.contains("value") || !j_["value"].is_number() || !(j_["value"] >= -1.0) ||
          !(j_["value"] <= 1.0))
        return Fail("value", "expected a number in [-1, 1]");
      e_.padAxis = static_cast<int8_t>(axis);
      e_.padValue = j_["value"].get<float>();
      return true;
    }
    return Fail("pad", "unknown gamepad button or axis \"" + name + "\"");
  }
  bool ParseMouse() {
    e_.kind = InputEvent::Kind::Mouse;
    if (!ReadVec2(j_["mouse"], e_.mouse)) return Fail("mouse", "expected [dx, dy]");
    return true;
  }
  bool ParseClick() {
    e_.kind = InputEvent::Kind::Click;
    if (!j_["click"].is_string()) return Fail("click", "expected an element name");
    elementName = j_["click"].get<std::string>();
    if (elementName.empty()) return Fail("click", "expected an element name, got \"\"");
    return true;
  }
  bool ParseChoose() {
    e_.kind = InputEvent::Kind::Choose;
    if (!j_["choose"].is_string() || j_["choose"].get_ref<const std::string&>().empty())
      return Fail("choose", "expected a dropdown name");
    // The integer test comes before the range test, so 1.0 is refused although its value is whole.
    if (!j_.contains("option") || !j_["option"].is_number_integer() || j_["option"] < 0 ||
        j_["option"] > INT32_MAX)
      return Fail("option", "expected an option index >= 0");
    elementName = j_["choose"].get<std::string>();
    e_.option = j_["option"].get<int>();
    return true;
  }

  const json& j_;
  InputEvent& e_;
};

// Escapes a key for a JSON pointer ("~" and "/").
std::string PointerKey(const std::string& key) {
  // Works in one pass over the source characters, so the "~" of an escape just written is not
  // escaped again: "a/b~c" gives "a~1b~0c".
  std::string out;
  for (char c : key)
    out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return out;
}

}  // namespace

// Reads the array one event at a time: only the current event is held as a JSON value, which
// keeps a long script's memory to its compact events, and lets a key given twice be caught as
// it is read (a parsed document has already dropped one of them).
class ScriptReader : public nlohmann::json_sax<json> {
 public:
  ScriptReader(InputScript& script, std::string& error) : script_(script), error_(error) {}

  // The scalar callbacks all go through Value(). Returning false from a callback stops the parser.
  bool null() override { return Value(nullptr); }
  bool boolean(bool v) override { return Value(v); }
  bool number_integer(number_integer_t v) override { return Value(v); }
  bool number_unsigned(number_unsigned_t v) override { return Value(v); }
  bool number_float(number_float_t v, const string_t&) override { return Value(v); }
  bool string(string_t& v) override { return Value(std::move(v)); }
  bool binary(binary_t&) override { return Fail("", "binary values are not JSON text"); }

  bool start_object(std::size_t) override { return Open(json::object()); }
  // The outermost array is the script itself: it is only counted in depth_, never stored as JSON
  // or put on stack_.
  bool start_array(std::size_t) override {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return Open(json::array());
  }
  // The parser reports a key before its value, so the key waits in pendingKey_ until Insert().
  // key_ changes only at the event's own level, so an error deeper down still names the event's
  // key.
  bool key(string_t& k) override {
    if (stack_.back()->contains(k)) return Fail(k, "key given twice");
    if (depth_ == 2) key_ = k;
    pendingKey_ = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  // The outer array has no entry on stack_, so its end must not reach Close(), which would pop an
  // empty stack.
  bool end_array() override { return depth_ == 1 ? (depth_ = 0, true) : Close(); }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    if (!error_.empty()) return false;  // a refusal of ours stopped the parser
    // 406 is the library's id for a number too large to represent, such as 1e999. The text is well
    // formed then, so the message points at the key instead of a byte.
    if (ex.id == 406) return Fail(key_, "number out of range");
    error_ = script_.name_ + ": byte " + std::to_string(position) + ": not valid JSON";
    return false;
  }

 private:
  // A bare value among the events, such as the 5 in [5], is still passed to Finish(), so
  // EventParser refuses it with its index.
  bool Value(json v) {
    if (depth_ == 0) return Fail("", "expected a JSON array of events");
    if (depth_ == 1) {
      event_ = std::move(v);
      return Finish();
    }
    Insert(std::move(v));
    return true;
  }
  // Depth counts the script array as 1, the event as 2 and a pair such as "at" as 3. One more
  // level is let through for EventParser to refuse; a container inside that fails here, before it
  // can grow.
  bool Open(json v) {
    if (depth_ == 0) return Fail("", "expected a JSON array of events");
    if (depth_ >= kMaxDepth) return Fail(key_, "nested too deeply for an event");
    ++depth_;
    if (depth_ == 2) {
      event_ = std::move(v);
      key_.clear();
      stack_.push_back(&event_);
    } else {
      // The pointer to the stored child stays valid while the child is open, since nothing is
      // added to its parent until the child closes.
      stack_.push_back(&Insert(std::move(v)));
    }
    return true;
  }
  // Coming back to depth 1 means a whole event has been read, so it is checked at once, before the
  // next one overwrites event_.
  bool Close() {
    stack_.pop_back();
    --depth_;
    return depth_ == 1 ? Finish() : true;
  }
  // Returns the stored value, not the argument, so that Open() can go on filling it in place.
  json& Insert(json v) {
    json& parent = *stack_.back();
    if (parent.is_object()) return parent[pendingKey_] = std::move(v);
    parent.push_back(std::move(v));
    return parent.back();
  }
  // One whole event read: checked and stored compactly.
  bool Finish() {
    InputEvent e;
    // The position is recorded now because Parse() sorts the events later, and messages must still
    // point into the file.
    e.index = static_cast<uint32_t>(script_.events_.size());
    EventParser parser(event_, e);
    if (!parser.Parse()) return Fail(parser.key, parser.why);
    if (!parser.elementName.empty()) e.element = Intern(parser.elementName);
    script_.events_.push_back(e);
    ++index_;
    key_.clear();
    return true;
  }
  uint32_t Intern(const std::string& name) {
    // The candidate index is the size of names_ before the push, which is where a new name lands.
    // Names A, B, A give 0, 1, 0.
    auto [it, added] = ids_.try_emplace(name, static_cast<uint32_t>(script_.names_.size()));
    if (added) script_.names_.push_back(name);
    return it->second;
  }
  // index_ moves on only after an event is accepted, so it still names the failing one here, even
  // when the event has already been closed.
  bool Fail(const std::string& k, const std::string& why) {
    std::string pointer = depth_ == 0 ? "" : "/" + std::to_string(index_);
    if (!k.empty()) pointer += "/" + PointerKey(k);
    error_ = script_.name_ + ": " + (pointer.empty() ? "" : OneLine(pointer) + ": ") + OneLine(why);
    return false;
  }

  InputScript& script_;
  std::string& error_;
  int depth_ = 0;  // 1 inside the array, 2 inside an event
  std::size_t index_ = 0;
  json event_;
  // Open containers of the current event, innermost last; its size is depth_ - 1 while inside the
  // script array.
  std::vector<json*> stack_;
  std::string key_;         // the event's key being read, for messages
  std::string pendingKey_;  // the key of the next value in the innermost object
  std::unordered_map<std::string, uint32_t> ids_;
};

bool InputScript::Load(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, kMaxFileBytes, text, error)) {
    error = "--input " + error;
    return false;
  }
  return Parse(text, path, error);
}

// The error must be empty before reading starts: ScriptReader takes a non-empty one as its own
// refusal and keeps that message. On failure no events remain, not even those read before the bad
// one.
bool InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
  name_ = OneLine(name);
  events_.clear();
  names_.clear();
  error.clear();
  ScriptReader reader(*this, error);
  // The last two arguments refuse text after the closing bracket and comments in the JSON.
  bool ok = json::sax_parse(text, &reader, json::input_format_t::json, true, false);
  if (!ok || !error.empty()) {
    if (error.empty()) error = name_ + ": not valid JSON";
    events_.clear();
    return false;
  }
  events_.shrink_to_fit();
  clickUp_.reset();
  // Events apply in time order; equal times keep their order in the file.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.t < b.t; });
  next_ = 0;
  return true;
}

std::string InputScript::Where(const InputEvent& e) const {
  // The shortest form of a double that reads back exactly takes at most 24 characters, so the
  // number and its terminator fit.
  char t[32];
  *std::to_chars(t, t + sizeof t - 1, e.t).ptr = '\0';
  return name_ + ": /" + std::to_string(e.index) + " (t = " + t + ")";
}

bool InputScript::Apply(double now, InputState& input, ScriptTarget* ui, std::string& error) {
  // The release comes before the loop. With two clicks due at 1.0, the first call presses one and
  // stops at the other; the next call releases the first and can press the second straight away.
  if (clickUp_) ui->PointerUp(kClickPointer, *clickUp_);
  clickUp_.reset();
  // The small tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to
  // slightly less than 1, yet an event at 1.0 is due then.
  while (next_ < events_.size() && events_[next_].t <= now + 1e-9) {
    // A click is down in one frame and up in the next: one due while the last is still down
    // waits for the next frame, and the events after it wait with it, keeping their order.
    if (events_[next_].kind == InputEvent::Kind::Click && clickUp_) break;
    // An event that fails stops the run; it is not left waiting either.
    if (!ApplyOne(events_[next_++], input, ui, error)) return false;
  }
  return true;
}

// Relies on the time order made by Parse() and uses the same tolerance as Apply(). If next_ is 3
// and the first event not yet due is at 7, four are waiting.
std::size_t InputScript::DueButNotApplied(double now) const {
  auto due = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                              now + 1e-9, [](double t, const InputEvent& e) { return t < e.t; });
  return static_cast<std::size_t>(due - events_.begin()) - next_;
}

// The event must have an element. ApplyPointer checks for one first, and a click always has one
// because ParseClick refuses an empty name.
bool InputScript::ElementAt(const InputEvent& e, ScriptTarget& ui, Vec2& at,
                            std::string& error) const {
  if (ui.ElementCenter(names_[e.element], at)) return true;
  error = Where(e) + ": no active interface element named \"" + OneLine(names_[e.element]) + "\"";
  return false;
}

bool InputScript::ApplyOne(const InputEvent& e, InputState& input, ScriptTarget* ui,
                           std::string& error) {
  // Key, mouse and pad events need no interface, so they are handled before the null check and
  // work in a scene without one.
  switch (e.kind) {
    case InputEvent::Kind::Key:
      input.SetKeyboardKey(e.key, e.down);  // a script types on the keyboard: bindings apply
      return true;
    case InputEvent::Kind::Mouse:
      input.AddMouseDelta(e.mouse.x, e.mouse.y);
      return true;
    case InputEvent::Kind::Pad:
      return ApplyPad(e, error);
    default:
      break;
  }
  if (!ui) {
    error = Where(e) + ": this scene has no interface to take pointer events";
    return false;
  }
  if (e.kind == InputEvent::Kind::Pointer) return ApplyPointer(e, *ui, error);
  if (e.kind == InputEvent::Kind::Choose) {
    std::string why;
    if (ui->Choose(names_[e.element], e.option, why)) return true;
    error = Where(e) + ": " + OneLine(why);
    return false;
  }
  Vec2 at;
  if (!ElementAt(e, *ui, at, error)) return false;
  ui->PointerDown(kClickPointer, at);
  // The press position is kept, not the element, so the release lands on the same spot even if the
  // element moves or disappears in between.
  clickUp_ = at;
  return true;
}

bool InputScript::usesGamepad() const {
  return std::any_of(events_.begin(), events_.end(),
                     [](const InputEvent& e) { return e.kind == InputEvent::Kind::Pad; });
}

bool InputScript::ApplyPad(const InputEvent& e, std::string& error) {
  if (!pad_) {
    error = Where(e) + ": no gamepad to press";
    return false;
  }
  // 0 is a valid SDL button, so -1 marks "no button" and the test includes zero.
  if (e.padButton >= 0)
    pad_->SetButton(static_cast<SDL_GameControllerButton>(e.padButton), e.down);
  else
    pad_->SetAxis(static_cast<SDL_GameControllerAxis>(e.padAxis), e.padValue);
  return true;
}

// Builds the position in steps: the pointer's last place, replaced by "at" if given, then shifted
// by "by". A pointer at (100, 50) moved by [10, -5] goes to (110, 45). pointers_ holds just the
// pointers now down, so an id can go down again after its up.
bool InputScript::ApplyPointer(const InputEvent& e, ScriptTarget& ui, std::string& error) {
  auto it =
      std::find_if(pointers_.begin(), pointers_.end(), [&](auto& p) { return p.first == e.id; });
  Vec2 at = it != pointers_.end() ? it->second : Vec2{};
  if (e.element != InputEvent::kNoElement && !ElementAt(e, ui, at, error)) return false;
  if (e.hasAt) at = e.at;
  if (e.hasBy) at += e.by;
  if (e.action != InputEvent::PointerAction::Down && it == pointers_.end()) {
    error = Where(e) + ": pointer " + std::to_string(e.id) + " is not down";
    return false;
  }
  switch (e.action) {
    case InputEvent::PointerAction::Down:
      if (it != pointers_.end()) {
        error = Where(e) + ": pointer " + std::to_string(e.id) + " is already down";
        return false;
      }
      pointers_.emplace_back(e.id, at);
      ui.PointerDown(e.id, at);
      break;
    case InputEvent::PointerAction::Move:
      // The new place is stored so that the next "by" adds to it, or an "up" without "at" uses it.
      it->second = at;
      ui.PointerMove(e.id, at);
      break;
    case InputEvent::PointerAction::Up:
      // Erasing makes `it` invalid, so the call after it uses the copy in `at`.
      pointers_.erase(it);
      ui.PointerUp(e.id, at);
      break;
  }
  return true;
}

}  // namespace bg
