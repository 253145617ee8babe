#include "engine/input/input_state.h"

#include <algorithm>

namespace bg {
namespace {

constexpr std::string_view kKeyNames[] = {
    "Unknown", "Up",     "Down",   "Left",  "Right", "W",  "A",  "S",   "D", "X", "C",    "R",
    "Space",   "Return", "Escape", "Shift", "Tab",   "F1", "F2", "F11", "F", "E", "Ctrl",
};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

}  // namespace

Key KeyFromName(std::string_view name) {
  for (std::size_t i = 1; i < std::size(kKeyNames); ++i) {
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  }
  return Key::Unknown;
}

std::string_view KeyName(Key key) {
  return kKeyNames[static_cast<std::size_t>(key)];
}

void InputState::BeginFrame() {
  pressed_.fill(false);
  released_.fill(false);
  mouseX_ = mouseY_ = 0;
}

void InputState::SetKey(Key key, bool down) {
  if (key == Key::Unknown || key == Key::Count) return;
  std::size_t i = Index(key);
  if (held_[i] == down) return;
  held_[i] = down;
  (down ? pressed_ : released_)[i] = true;
}

void InputState::ClaimKey(Key key) {
  if (key != Key::Unknown && key != Key::Count) ++claims_[Index(key)];
}

void InputState::UnclaimKey(Key key) {
  if (key == Key::Unknown || key == Key::Count) return;
  int& claims = claims_[Index(key)];
  if (claims > 0) --claims;
}

void InputState::AddMouseDelta(float dx, float dy) {
  mouseX_ += dx;
  mouseY_ += dy;
}

void InputState::SetLeftStick(float x, float y) {
  leftX_ = x;
  leftY_ = y;
}

void InputState::SetRightStick(float x, float y) {
  rightX_ = x;
  rightY_ = y;
}

void InputState::OpenModal(const void* owner, const Object* root) {
  CloseModal(owner);
  layers_.push_back({owner, root});
}

void InputState::CloseModal(const void* owner) {
  std::erase_if(layers_, [owner](const Layer& l) { return l.owner == owner; });
}

bool InputState::GetKeyDownFor(const void* owner, Key key) const {
  if (!layers_.empty() && layers_.back().owner != owner) return false;
  return pressed_[Index(key)];
}

float InputState::KeyAxis(Key negA, Key negB, Key posA, Key posB) const {
  float v = 0;
  if (GetKey(posA) || GetKey(posB)) v += 1;
  if (GetKey(negA) || GetKey(negB)) v -= 1;
  return v;
}

float InputState::GetAxisRaw(std::string_view axis) const {
  if (modalOpen()) return 0;
  if (axis == "Horizontal")
    return std::clamp(KeyAxis(Key::Left, Key::A, Key::Right, Key::D) + leftX_, -1.0f, 1.0f);
  if (axis == "Vertical")
    return std::clamp(KeyAxis(Key::Down, Key::S, Key::Up, Key::W) + leftY_, -1.0f, 1.0f);
  if (axis == "Mouse X") return mouseX_ + rightX_;
  if (axis == "Mouse Y") return mouseY_ + rightY_;
  return 0;
}

}  // namespace bg
