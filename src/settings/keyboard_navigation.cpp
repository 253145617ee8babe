#include "settings/keyboard_navigation.h"

#include <cmath>
#include <limits>

#include "platform/input.h"
#include "platform/ui.h"

namespace bg {
namespace {

bool Pressed(const Input& input, const Object& root, Key key) {
  return input.GetKeyDownIn(&root, key) || input.GetKeyboardKeyDownIn(&root, key);
}

bool Usable(const Object& o) {
  if (!o.alive() || !o.activeInHierarchy()) return false;
  const Button* b = o.GetComponent<Button>();
  const Dropdown* d = o.GetComponent<Dropdown>();
  return (b && b->enabled() && b->interactable) || (d && d->enabled() && d->interactable);
}

Vec2 CenterOf(const Object& o) {
  const RectTransform* rect = o.GetComponent<RectTransform>();
  return rect ? rect->screenRect().center() : Vec2{};
}

void AddUsable(Object& o, std::vector<Object*>& out) {
  if (!o.activeInHierarchy()) return;
  if (Usable(o) && o.GetComponent<RectTransform>()) out.push_back(&o);
  for (Object* child : o.children())
    AddUsable(*child, out);
}

}  // namespace

void KeyboardNavigation::Describe(Fields<KeyboardNavigation>& f) {
  using K = KeyboardNavigation;
  f("focusColor", &K::focusColor)("focused", &K::focused);
}

void KeyboardNavigation::OnDisable() {
  FocusOn(nullptr);
}

void KeyboardNavigation::OnFrame() {
  const Input& input = engine().input();
  if (suspended_) return;
  const Object& root = object();
  Vec2 direction;
  if (Pressed(input, root, Key::Up)) direction = {0, -1};
  if (Pressed(input, root, Key::Down)) direction = {0, 1};
  if (Pressed(input, root, Key::Left)) direction = {-1, 0};
  if (Pressed(input, root, Key::Right)) direction = {1, 0};
  const bool press = Pressed(input, root, Key::Return) || Pressed(input, root, Key::Space);
  if (direction == Vec2{} && !press) return;
  Collect();
  if (!focused || !Usable(*focused)) {
    FocusFirst();
    return;  // the first key shows where the focus is; the next ones move or press
  }
  if (direction != Vec2{}) {
    if (Object* next = Nearest(direction)) FocusOn(next);
  } else {
    Press(*focused);
  }
}

void KeyboardNavigation::Collect() {
  elements_.clear();
  AddUsable(object(), elements_);
}

void KeyboardNavigation::FocusFirst() {
  Collect();
  Object* first = nullptr;
  Vec2 best;
  for (Object* o : elements_) {
    const Vec2 c = CenterOf(*o);
    if (!first || c.y < best.y - 1 || (std::fabs(c.y - best.y) <= 1 && c.x < best.x)) {
      first = o;
      best = c;
    }
  }
  FocusOn(first);
}

// The nearest element whose centre lies that way, going straight counting less than going aside.
Object* KeyboardNavigation::Nearest(Vec2 direction) const {
  const Vec2 from = CenterOf(*focused);
  Object* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Object* o : elements_) {
    if (o == focused) continue;
    const Vec2 d = CenterOf(*o) - from;
    const float along = d.x * direction.x + d.y * direction.y;
    const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
    if (along < 1) continue;
    const float score = along + 2 * aside;
    if (score < bestScore) {
      bestScore = score;
      best = o;
    }
  }
  return best;
}

void KeyboardNavigation::FocusOn(Object* element) {
  if (focusImage_ && focusImage_->alive()) focusImage_->color = focusImageColor_;
  focusImage_ = nullptr;
  focused = element;
  if (!element) return;
  focusImage_ = element->GetComponent<Image>();
  if (!focusImage_) return;
  focusImageColor_ = focusImage_->color;
  focusImage_->color = focusColor;
}

void KeyboardNavigation::Press(Object& element) {
  if (Button* b = element.GetComponent<Button>()) {
    b->Click();
    return;
  }
  if (Dropdown* d = element.GetComponent<Dropdown>(); d && !d->options.empty())
    d->SetValue((d->value + 1) % static_cast<int>(d->options.size()));
}

}  // namespace bg
