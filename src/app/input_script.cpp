#include "app/input_script.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace bg {
namespace {

using nlohmann::json;

// Pointer ids the script uses for clicks, clear of the ids a script gives its fingers.
constexpr int kClickPointer = 1000;

bool ReadVec2(const json& j, Vec2& v) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  v = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

class EventParser {
 public:
  EventParser(const json& j, InputEvent& e, std::string& error) : j_(j), e_(e), error_(error) {}

  bool Parse() {
    if (!j_.is_object()) return Fail("expected an object");
    if (!j_.contains("t") || !j_["t"].is_number() || j_["t"].get<double>() < 0)
      return Fail("\"t\" must be a number of seconds >= 0");
    e_.t = j_["t"].get<double>();
    if (j_.contains("key")) return ParseKey();
    if (j_.contains("pointer")) return ParsePointer();
    if (j_.contains("mouse")) return ParseMouse();
    if (j_.contains("click")) return ParseClick();
    if (j_.contains("choose")) return ParseChoose();
    return Fail("unknown event: expected one of key, pointer, mouse, click, choose");
  }

 private:
  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }
  bool ParseKey() {
    e_.kind = InputEvent::Kind::Key;
    if (!j_["key"].is_string()) return Fail("\"key\" must be a key name");
    e_.key = KeyFromName(j_["key"].get<std::string>());
    if (e_.key == Key::Unknown) return Fail("unknown key \"" + j_["key"].get<std::string>() + "\"");
    if (!j_.contains("down") || !j_["down"].is_boolean())
      return Fail("\"down\" must be true or false");
    e_.down = j_["down"].get<bool>();
    return true;
  }
  bool ParsePointer() {
    e_.kind = InputEvent::Kind::Pointer;
    const json& p = j_["pointer"];
    if (p == "down")
      e_.action = InputEvent::PointerAction::Down;
    else if (p == "move")
      e_.action = InputEvent::PointerAction::Move;
    else if (p == "up")
      e_.action = InputEvent::PointerAction::Up;
    else
      return Fail("\"pointer\" must be \"down\", \"move\" or \"up\"");
    if (j_.contains("id") && !j_["id"].is_number_integer())
      return Fail("\"id\" must be an integer");
    e_.id = j_.value("id", 0);
    if (j_.contains("at")) {
      const json& at = j_["at"];
      Vec2 v;
      if (at.is_string())
        e_.element = at.get<std::string>();
      else if (ReadVec2(at, v))
        e_.at = v;
      else
        return Fail("\"at\" must be an element name or [x, y]");
    }
    if (j_.contains("by")) {
      Vec2 v;
      if (e_.action != InputEvent::PointerAction::Move || !ReadVec2(j_["by"], v))
        return Fail("\"by\" must be [dx, dy] on a move");
      e_.by = v;
    }
    if (e_.action == InputEvent::PointerAction::Down && e_.element.empty() && !e_.at)
      return Fail("a pointer going down needs \"at\"");
    if (e_.action == InputEvent::PointerAction::Move && e_.element.empty() && !e_.at && !e_.by)
      return Fail("a pointer move needs \"at\" or \"by\"");
    return true;
  }
  bool ParseMouse() {
    e_.kind = InputEvent::Kind::Mouse;
    if (!ReadVec2(j_["mouse"], e_.mouse)) return Fail("\"mouse\" must be [dx, dy]");
    return true;
  }
  bool ParseClick() {
    e_.kind = InputEvent::Kind::Click;
    if (!j_["click"].is_string()) return Fail("\"click\" must be an element name");
    e_.element = j_["click"].get<std::string>();
    return true;
  }
  bool ParseChoose() {
    e_.kind = InputEvent::Kind::Choose;
    if (!j_["choose"].is_string()) return Fail("\"choose\" must be a dropdown name");
    if (!j_.contains("option") || !j_["option"].is_number_integer() || j_["option"].get<int>() < 0)
      return Fail("\"option\" must be an option index >= 0");
    e_.element = j_["choose"].get<std::string>();
    e_.option = j_["option"].get<int>();
    return true;
  }

  const json& j_;
  InputEvent& e_;
  std::string& error_;
};

}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the input script";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, error);
}

bool InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
  name_ = name;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = name + ": not valid JSON";
    return false;
  }
  if (!doc.is_array()) {
    error = name + ": expected a JSON array of events";
    return false;
  }
  events_.clear();
  for (std::size_t i = 0; i < doc.size(); ++i) {
    InputEvent e;
    std::string why;
    if (!EventParser(doc[i], e, why).Parse()) {
      error = name + ": event " + std::to_string(i) + ": " + why;
      return false;
    }
    e.where = name + ": event " + std::to_string(i) + " (t = " + doc[i]["t"].dump() + ")";
    events_.push_back(std::move(e));
  }
  // Events apply in time order; equal times keep their order in the file.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.t < b.t; });
  next_ = 0;
  return true;
}

bool InputScript::Apply(double now, InputState& input, ScriptTarget* ui, std::string& error) {
  for (const PendingUp& up : pendingUps_)
    ui->PointerUp(up.id, up.at);
  pendingUps_.clear();
  while (next_ < events_.size() && events_[next_].t <= now + 1e-9) {
    if (!ApplyOne(events_[next_], input, ui, error)) return false;
    ++next_;
  }
  return true;
}

bool InputScript::ApplyOne(const InputEvent& e, InputState& input, ScriptTarget* ui,
                           std::string& error) {
  switch (e.kind) {
    case InputEvent::Kind::Key:
      input.SetKey(e.key, e.down);
      return true;
    case InputEvent::Kind::Mouse:
      input.AddMouseDelta(e.mouse.x, e.mouse.y);
      return true;
    default:
      break;
  }
  if (!ui) {
    error = e.where + ": this scene has no interface to take pointer events";
    return false;
  }
  if (e.kind == InputEvent::Kind::Pointer) return ApplyPointer(e, *ui, error);
  if (e.kind == InputEvent::Kind::Choose) {
    std::string why;
    if (ui->Choose(e.element, e.option, why)) return true;
    error = e.where + ": " + why;
    return false;
  }
  Vec2 at;
  if (!ui->ElementCenter(e.element, at)) {
    error = e.where + ": no active interface element named \"" + e.element + "\"";
    return false;
  }
  ui->PointerDown(kClickPointer, at);
  pendingUps_.push_back({kClickPointer, at});
  return true;
}

bool InputScript::ApplyPointer(const InputEvent& e, ScriptTarget& ui, std::string& error) {
  auto it =
      std::find_if(pointers_.begin(), pointers_.end(), [&](auto& p) { return p.first == e.id; });
  Vec2 at = it != pointers_.end() ? it->second : Vec2{};
  if (!e.element.empty() && !ui.ElementCenter(e.element, at)) {
    error = e.where + ": no active interface element named \"" + e.element + "\"";
    return false;
  }
  if (e.at) at = *e.at;
  if (e.by) at += *e.by;
  if (e.action != InputEvent::PointerAction::Down && it == pointers_.end()) {
    error = e.where + ": pointer " + std::to_string(e.id) + " is not down";
    return false;
  }
  switch (e.action) {
    case InputEvent::PointerAction::Down:
      if (it != pointers_.end()) {
        error = e.where + ": pointer " + std::to_string(e.id) + " is already down";
        return false;
      }
      pointers_.emplace_back(e.id, at);
      ui.PointerDown(e.id, at);
      break;
    case InputEvent::PointerAction::Move:
      it->second = at;
      ui.PointerMove(e.id, at);
      break;
    case InputEvent::PointerAction::Up:
      pointers_.erase(it);
      ui.PointerUp(e.id, at);
      break;
  }
  return true;
}

}  // namespace bg
