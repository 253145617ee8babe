#include "settings/keyboard_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/input.h"
#include "platform/ui.h"

namespace bg {
namespace {

// The ring round the focused element: this far outside it, this thick (canvas units).
constexpr float kRingGap = 3;
constexpr float kRingWidth = 4;

bool Pressed(const Input& input, const Object& root, Key key) {
  return input.GetKeyDownIn(&root, key) || input.GetKeyboardKeyDownIn(&root, key);
}

bool Usable(const Object& o) {
  if (!o.alive() || !o.activeInHierarchy()) return false;
  const Button* b = o.GetComponent<Button>();
  const Dropdown* d = o.GetComponent<Dropdown>();
  return (b && b->enabled() && b->interactable) || (d && d->enabled() && d->interactable);
}

Rect ScreenRectOf(const Object& o) {
  const RectTransform* rect = o.GetComponent<RectTransform>();
  return rect ? rect->screenRect() : Rect{};
}

Vec2 CenterOf(const Object& o) {
  return ScreenRectOf(o).center();
}

// Two elements are in one row when their centres are nearer in height than half the lower one.
bool SameRow(const Object& a, const Object& b) {
  const Rect ra = ScreenRectOf(a), rb = ScreenRectOf(b);
  return std::fabs(ra.center().y - rb.center().y) <= 0.5f * std::min(ra.height, rb.height);
}

void AddUsable(Object& o, std::vector<Object*>& out) {
  if (!o.activeInHierarchy()) return;
  if (Usable(o) && o.GetComponent<RectTransform>()) out.push_back(&o);
  for (Object* child : o.children())
    AddUsable(*child, out);
}

bool HasUsable(const Object& o) {
  if (!o.alive() || !o.activeInHierarchy()) return false;
  if (Usable(o) && o.GetComponent<RectTransform>()) return true;
  return std::any_of(o.children().begin(), o.children().end(),
                     [](const Object* child) { return HasUsable(*child); });
}

// `a` comes before `b` reading row by row, each row from the left.
bool ReadsBefore(const Object& a, const Object& b) {
  const Vec2 ca = CenterOf(a), cb = CenterOf(b);
  return SameRow(a, b) ? ca.x < cb.x : ca.y < cb.y;
}

Object* AddEdge(Scene& scene, Object& ring, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                Color color) {
  Object* edge = scene.CreateObject("FocusRingEdge", &ring);
  auto* rect = edge->AddComponent<RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->pivot = pivot;
  rect->sizeDelta = size;
  auto* image = edge->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = false;
  return edge;
}

}  // namespace

void NavigationShortcut::Describe(Fields<NavigationShortcut>& f) {
  f.Required("key", &NavigationShortcut::key);
  f.Required("button", &NavigationShortcut::button);
}

void KeyboardNavigation::Describe(Fields<KeyboardNavigation>& f) {
  using K = KeyboardNavigation;
  f("focusColor", &K::focusColor)("tint", &K::tint)("ringColor", &K::ringColor);
  f("leftRight", &K::leftRight)("first", &K::first)("panels", &K::panels);
  f("shortcuts", &K::shortcuts)("focused", &K::focused);
}

void KeyboardNavigation::OnDisable() {
  FocusOn(nullptr);
}

void KeyboardNavigation::OnFrame() {
  const Input& input = engine().input();
  if (suspended_) return;
  FollowScope();
  const Object& root = object();
  Vec2 direction;
  if (Pressed(input, root, Key::Up)) direction = {0, -1};
  if (Pressed(input, root, Key::Down)) direction = {0, 1};
  if (leftRight && Pressed(input, root, Key::Left)) direction = {-1, 0};
  if (leftRight && Pressed(input, root, Key::Right)) direction = {1, 0};
  if (!leftRight && focused &&
      (Pressed(input, root, Key::Left) || Pressed(input, root, Key::Right))) {
    FocusOn(nullptr);
    return;
  }
  if (direction == Vec2{} && !focused && PressShortcut(input)) return;
  const bool press = Pressed(input, root, Key::Return) || Pressed(input, root, Key::Space);
  if (direction == Vec2{} && !press) return;
  Collect();
  if (!focused) {
    FocusFirst();
    return;  // the first key shows where the focus is; the next ones move or press
  }
  if (direction == Vec2{}) {
    Press(*focused);
  } else if (leftRight) {
    if (Object* next = Nearest(direction)) FocusOn(next);
  } else {
    FocusOn(Step(direction.y > 0));
  }
}

// The focus follows the panels: into one that opens, back to where it was when it closes, and to
// the nearest element when its own goes (the reward button of a bicycle no longer locked).
void KeyboardNavigation::FollowScope() {
  Object* scope = CurrentScope();
  if (!focused) {
    scope_ = scope;
    return;
  }
  if (scope != scope_) {
    remembered_.resize(panels.size() + 1);
    remembered_[ScopeIndex(scope_)] = focused;
    Object* back = remembered_[ScopeIndex(scope)];
    scope_ = scope;
    if (back && Usable(*back) && back->IsChildOf(*scope)) {
      FocusOn(back);
    } else {
      FocusFirst();
    }
  } else if (!Usable(*focused)) {
    Collect();
    FocusOn(Closest(focusCenter_));
  }
}

Object* KeyboardNavigation::CurrentScope() const {
  for (Object* panel : panels)
    if (panel && HasUsable(*panel)) return panel;
  return &object();
}

std::size_t KeyboardNavigation::ScopeIndex(const Object* scope) const {
  for (std::size_t i = 0; i < panels.size(); ++i)
    if (panels[i] == scope) return i;
  return panels.size();
}

void KeyboardNavigation::Collect() {
  elements_.clear();
  AddUsable(scope_ ? *scope_ : object(), elements_);
}

bool KeyboardNavigation::PressShortcut(const Input& input) {
  for (const NavigationShortcut& s : shortcuts) {
    if (s.button && Usable(*s.button) && input.GetKeyDownIn(&object(), s.key)) {
      Press(*s.button);
      return true;
    }
  }
  return false;
}

void KeyboardNavigation::FocusFirst() {
  scope_ = CurrentScope();
  Collect();
  const bool firstHere = first && Usable(*first) && first->IsChildOf(*scope_);
  FocusOn(firstHere ? first : TopLeft());
}

Object* KeyboardNavigation::TopLeft() const {
  Object* best = nullptr;
  for (Object* o : elements_)
    if (!best || ReadsBefore(*o, *best)) best = o;
  return best;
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

Object* KeyboardNavigation::Closest(Vec2 point) const {
  Object* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (Object* o : elements_) {
    const Vec2 d = CenterOf(*o) - point;
    const float distance = d.x * d.x + d.y * d.y;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = o;
    }
  }
  return best;
}

// The element after (or before) the focused one in reading order; past the last, the first.
Object* KeyboardNavigation::Step(bool forward) const {
  auto before = [forward](const Object& a, const Object& b) {
    return forward ? ReadsBefore(a, b) : ReadsBefore(b, a);
  };
  Object* next = nullptr;  // the earliest of those after the focus
  Object* wrap = nullptr;  // the earliest of all
  for (Object* o : elements_) {
    if (o == focused) continue;
    if (!wrap || before(*o, *wrap)) wrap = o;
    if (before(*focused, *o) && (!next || before(*o, *next))) next = o;
  }
  return next ? next : (wrap ? wrap : focused);
}

void KeyboardNavigation::FocusOn(Object* element) {
  if (focusImage_ && focusImage_->alive()) focusImage_->color = focusImageColor_;
  focusImage_ = nullptr;
  focused = element;
  ShowRing(element);
  if (!element) return;
  focusCenter_ = CenterOf(*element);
  focusImage_ = tint ? element->GetComponent<Image>() : nullptr;
  if (!focusImage_) return;
  focusImageColor_ = focusImage_->color;
  focusImage_->color = focusColor;
}

// The ring is the focused element's last child, so it is drawn over the element's own children
// (a locked skin's cover) and moves with it.
void KeyboardNavigation::ShowRing(Object* element) {
  if (!element) {
    if (ring_ && ring_->alive()) {
      ring_->SetActive(false);
      ring_->SetParent(&object(), false);
    }
    return;
  }
  if (!ring_ || !ring_->alive()) ring_ = MakeRing();  // it goes when its element is destroyed
  ring_->SetParent(element, false);
  ring_->SetActive(true);
}

Object* KeyboardNavigation::MakeRing() {
  Scene& s = scene();
  Object* ring = s.CreateObject("FocusRing", &object());
  auto* rect = ring->AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {2 * kRingGap, 2 * kRingGap};
  AddEdge(s, *ring, {0, 1}, {1, 1}, {0.5f, 1}, {0, kRingWidth}, ringColor);
  AddEdge(s, *ring, {0, 0}, {1, 0}, {0.5f, 0}, {0, kRingWidth}, ringColor);
  AddEdge(s, *ring, {0, 0}, {0, 1}, {0, 0.5f}, {kRingWidth, 0}, ringColor);
  AddEdge(s, *ring, {1, 0}, {1, 1}, {1, 0.5f}, {kRingWidth, 0}, ringColor);
  return ring;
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
