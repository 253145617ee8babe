/*
 * Turns pointer presses, moves and lifts into calls on interface components, and keeps the state
 * this needs: pointer slots, the open dropdown and the queued labels. PointerDown asks HitAt for
 * the topmost element, climbs to the nearest one with a behaviour and holds it as the pointer's
 * target until the lift, wherever the pointer moves. FinishPress then delivers the up, and clicks
 * only if the lift is over that same target. Scripted clicks take the same path. BeginFrame must
 * run every frame, to lift those clicks and to let go of elements that were hidden.
 */
#include "engine/ui/ui_system.h"

#include <cassert>

#include "engine/core/engine_internals.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_log.h"
#include "platform/input.h"

namespace bg {
namespace {

// Components that only describe an element; a pointer on an element made only of these goes to
// the nearest ancestor that has a behaviour (a button's label passes its touches to the button).
bool IsPassive(const Component& c) {
  return dynamic_cast<const RectTransform*>(&c) || dynamic_cast<const Image*>(&c) ||
         dynamic_cast<const Text*>(&c) || dynamic_cast<const Canvas*>(&c) ||
         dynamic_cast<const TouchOnly*>(&c);
}

bool HasBehaviour(const Object& o) {
  // Disabled components do not count, so a press on an element whose only behaviour is disabled
  // goes on to its ancestors.
  for (const Component* c : o.components())
    if (c->alive() && c->enabled() && !IsPassive(*c)) return true;
  return false;
}

bool IsRaycastTarget(const Object& o) {
  if (!o.GetComponent<RectTransform>()) return false;
  const Image* image = o.GetComponent<Image>();
  if (image && image->enabled() && image->raycastTarget) return true;
  const Text* text = o.GetComponent<Text>();
  if (text && text->enabled() && text->raycastTarget) return true;
  // Buttons and dropdowns can be hit without any image or text, and even while disabled, so they
  // still cover what lies behind them.
  return o.GetComponent<Button>() || o.GetComponent<Dropdown>();
}

// The element that receives the events of a pointer that hit `o`.
Object* PressTargetFrom(Object* o) {
  for (Object* p = o; p; p = p->parent()) {
    if (HasBehaviour(*p)) return p;
    // The canvas's own object is tested before the climb stops, so a behaviour beside the Canvas
    // can still take the press.
    if (p->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

bool IsRootCanvas(const Canvas& c) {
  for (const Object* p = c.object().parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

enum class PointerCall { Down, Up, Drag };

// Calls every enabled component of `o`. Ups also reach elements that were hidden while pressed,
// so that a hold never outlives its element.
void Send(Object& o, PointerCall call, const PointerEvent& e) {
  const auto& components = o.components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i];
    // State is checked again before each call, because the handler of an earlier component may
    // have disabled this one or hidden the object.
    if (!c->alive() || !c->enabled()) continue;
    if (call != PointerCall::Up && !o.activeInHierarchy()) return;
    switch (call) {
      case PointerCall::Down:
        c->OnPointerDown(e);
        break;
      case PointerCall::Up:
        c->OnPointerUp(e);
        break;
      case PointerCall::Drag:
        c->OnPointerDrag(e);
        break;
    }
  }
}

bool Usable(const Object* o) {
  return o && o->alive() && o->activeInHierarchy();
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

UiSystem::~UiSystem() {
  EngineInternals::Of(engine_).RemoveHook(this);
  // Only this system's own registration is cleared; another one installed in the meantime stays.
  if (engine_.services().ui == this) engine_.services().ui = nullptr;
}

void UiSystem::SetScreenSize(int width, int height) {
  screenWidth_ = width > 0 ? width : 1;
  screenHeight_ = height > 0 ? height : 1;
}

bool UiSystem::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                  const Object* /*camera*/, Vec2& local) const {
  // Canvases are drawn flat over the screen, so the press camera does not change the mapping.
  CanvasSpace space;
  if (!FindCanvasSpace(rect.object(), space) || space.scale <= 0) return false;
  // The result is in canvas units from the pivot, +y up. On a 600 px tall screen at scale 2 with
  // the pivot at (100, 50), a press at (240, 460) is (120, 70) in canvas space and (20, 20) here.
  local = ScreenToCanvas(screenPoint, space) - CanvasPivotOf(rect.object(), space);
  return true;
}

// ---- immediate-mode labels ----

void UiSystem::BeginGuiPass(int pass) {
  guiPass_ = pass;
  // Only the count is reset. The queued entries stay allocated, and Label overwrites them in the
  // next frame.
  if (pass == 0) labelCount_ = 0;
}

void UiSystem::Label(const Rect& rect, std::string_view text, const TextStyle& style) {
  // Every pass lays the labels out again; showing one pass's keeps each label drawn once.
  if (guiPass_ != Engine::kGuiPassesPerFrame - 1) return;
  // Labels are the game's, behind a modal layer: a hint must not be written over the pause
  // panel or an advertisement.
  if (ModalRoot()) return;
  if (labelCount_ == labels_.size()) labels_.emplace_back();
  QueuedLabel& label = labels_[labelCount_++];
  label.rect = rect;
  label.text.assign(text);
  label.style = style;
}

// ---- hit testing ----

const std::vector<Canvas*>& UiSystem::RootCanvasesTopFirst() const {
  // The result is a shared buffer that the next call refills, so a caller must not keep the
  // reference across code that may hit-test again.
  canvases_.clear();
  if (!engine_.hasScene()) return canvases_;
  engine_.scene().FindObjectsOfType<Canvas>(canvases_);
  std::size_t kept = 0;
  for (Canvas* c : canvases_)
    if (c->enabled() && IsRootCanvas(*c)) canvases_[kept++] = c;
  canvases_.resize(kept);
  // Insertion sort: stable, and no allocation for the handful of canvases a scene has.
  for (std::size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    std::size_t j = i;
    // Moving past equal orders puts the later of two equal canvases nearer the top. Orders A 0, B
    // 5, C 0 come out as B, C, A; the painter walks this backwards, so what is drawn last is hit
    // first.
    for (; j > 0 && canvases_[j - 1]->sortOrder <= c->sortOrder; --j)
      canvases_[j] = canvases_[j - 1];
    canvases_[j] = c;
  }
  return canvases_;
}

Object* UiSystem::TopmostIn(Object& o, Vec2 screenPoint) const {
  if (!o.alive() || !o.activeInHierarchy()) return nullptr;
  const auto& children = o.children();
  // Children are tried last to first and before their parent, the reverse of drawing order. They
  // are tried even where they stick out of the parent's rectangle or the parent is no target
  // itself.
  for (std::size_t i = children.size(); i-- > 0;) {
    if (Object* hit = TopmostIn(*children[i], screenPoint)) return hit;
  }
  if (!IsRaycastTarget(o)) return nullptr;
  const RectTransform* rt = o.GetComponent<RectTransform>();
  return rt->screenRect().Contains(screenPoint) ? &o : nullptr;
}

const Object* UiSystem::ModalRoot() const {
  const Input* input = engine_.services().input;
  return input ? input->modalRoot() : nullptr;
}

bool UiSystem::Reachable(const Object& element) const {
  const Object* root = ModalRoot();
  if (!root) return true;
  // The modal root itself counts as reachable.
  for (const Object* o = &element; o; o = o->parent())
    if (o == root) return true;
  return false;
}

UiSystem::Hit UiSystem::HitAt(Vec2 screenPoint) const {
  Hit hit;
  // The open list comes first because it is drawn over everything else and its rows are not
  // objects in the tree, so TopmostIn would miss them.
  if (openDropdown_ && Reachable(openDropdown_->object())) {
    const Vec2 screen{static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
    for (int row = 0; row < static_cast<int>(openDropdown_->options.size()); ++row) {
      if (DropdownRowRect(*openDropdown_, row, screen).Contains(screenPoint)) {
        hit.popup = openDropdown_;
        hit.popupRow = row;
        return hit;
      }
    }
  }
  // Under a modal layer only its own elements are there to be hit.
  if (const Object* root = ModalRoot()) {
    hit.element = TopmostIn(const_cast<Object&>(*root), screenPoint);
    return hit;
  }
  for (Canvas* canvas : RootCanvasesTopFirst()) {
    if ((hit.element = TopmostIn(canvas->object(), screenPoint))) return hit;
  }
  return hit;
}

Object* UiSystem::ElementAt(Vec2 screenPoint) const {
  return PressTargetFrom(HitAt(screenPoint).element);
}

// ---- pointers ----

UiSystem::Pointer* UiSystem::FindPointer(int id) {
  for (Pointer& p : pointers_)
    if (p.used && p.id == id) return &p;
  return nullptr;
}

const UiSystem::Pointer* UiSystem::FindPointer(int id) const {
  for (const Pointer& p : pointers_)
    if (p.used && p.id == id) return &p;
  return nullptr;
}

UiSystem::Pointer* UiSystem::FreeSlot() {
  for (Pointer& p : pointers_)
    if (!p.used) return &p;
  return nullptr;
}

bool UiSystem::IsPointerDown(int pointerId) const {
  return FindPointer(pointerId) != nullptr;
}

bool UiSystem::IsPointerOnInterface(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  // Decided once at the press: a finger that slides onto or off the interface keeps its first
  // answer until it lifts.
  return p && p->onInterface;
}

PointerEvent UiSystem::EventFor(const Pointer& p, Vec2 delta) const {
  PointerEvent e;
  e.pointerId = p.id;
  e.position = p.position;
  e.delta = delta;
  e.pressPosition = p.pressPosition;
  e.pressed = p.pressed;
  CanvasSpace space;
  if (p.pressed && FindCanvasSpace(*p.pressed, space)) e.pressCamera = space.canvas->worldCamera;
  return e;
}

void UiSystem::DeliverDown(Pointer& p) {
  // Set before the event goes out, so that handlers already see the button as held. The caller
  // ensures that something is pressed.
  if (Button* b = p.pressed->GetComponent<Button>()) b->held_ = true;
  Send(*p.pressed, PointerCall::Down, EventFor(p, {}));
}

void UiSystem::DeliverUp(Pointer& p) {
  Object* pressed = p.pressed;
  // Cleared before the handlers run, so that a release triggered from inside one does not send a
  // second up. EventFor therefore sees nothing pressed, and the event's target is filled in by
  // hand below.
  p.pressed = nullptr;
  if (!pressed || !pressed->alive()) return;
  if (Button* b = pressed->GetComponent<Button>()) b->held_ = false;
  PointerEvent e = EventFor(p, {});
  e.pressed = pressed;
  Send(*pressed, PointerCall::Up, e);
}

bool UiSystem::PointerDown(int pointerId, Vec2 screenPoint) {
  ReleaseHiddenElements();
  // A second down with the same id means the lift was missed: the old press is finished where it
  // last was, which may still click.
  if (Pointer* old = FindPointer(pointerId)) PointerUp(pointerId, old->position);
  Pointer* p = FreeSlot();
  if (!p) return false;  // more fingers than slots: the extra ones are ignored
  *p = Pointer{};
  p->used = true;
  p->id = pointerId;
  p->position = p->pressPosition = screenPoint;
  const Hit hit = HitAt(screenPoint);
  if (hit.popup) {
    p->popup = hit.popup;
    p->popupRow = hit.popupRow;
    p->onInterface = true;
    return true;
  }
  Object* target = PressTargetFrom(hit.element);
  // A press on the open dropdown itself passes through as a normal press, and its lift closes the
  // list. Closing it here as well would make that lift open it again.
  if (openDropdown_ && target != &openDropdown_->object()) {
    CollapsePopup();  // a tap beside an open list only closes it
    p->onInterface = true;
    return true;
  }
  // A modal layer takes the whole screen: a press beside its buttons turns no view behind it.
  p->onInterface = hit.element != nullptr || ModalRoot();
  // Stored before delivery, because DeliverDown and EventFor read the target from the pointer.
  p->pressed = target;
  if (target) DeliverDown(*p);
  return p->onInterface;
}

void UiSystem::PointerMove(int pointerId, Vec2 screenPoint) {
  Pointer* p = FindPointer(pointerId);
  if (!p) return;
  const Vec2 delta = screenPoint - p->position;
  // The position is kept up to date even when nothing is pressed, since a later forced lift uses
  // it. A move of zero length sends no drag.
  p->position = screenPoint;
  if (delta == Vec2{} || !Usable(p->pressed)) return;
  Send(*p->pressed, PointerCall::Drag, EventFor(*p, delta));
}

void UiSystem::PointerUp(int pointerId, Vec2 screenPoint) {
  Pointer* p = FindPointer(pointerId);
  if (!p) return;
  // The last stretch of movement goes out as a drag before the up, so handlers see the full path.
  PointerMove(pointerId, screenPoint);
  FinishPress(*p, screenPoint);
  *p = Pointer{};
}

void UiSystem::FinishPress(Pointer& p, Vec2 screenPoint) {
  // Hit-tested before the up is delivered, because an up handler may hide or move elements and
  // change what lies under the finger.
  const Hit hit = HitAt(screenPoint);
  if (p.popup) {
    PickPopupRow(p, hit);
    return;
  }
  Object* pressed = p.pressed;
  const bool overPressed = pressed && PressTargetFrom(hit.element) == pressed;
  DeliverUp(p);
  // The up has been sent either way; only the click depends on lifting over the pressed element.
  // Usable is asked again because the up handler may have hidden or destroyed it.
  if (!overPressed || !Usable(pressed)) return;
  if (Button* b = pressed->GetComponent<Button>(); b && b->enabled() && b->interactable) {
    if (clickSound_) clickSound_();
    b->Click();
  }
  if (Dropdown* d = pressed->GetComponent<Dropdown>(); d && d->enabled() && d->interactable) {
    if (d == openDropdown_) {
      CollapsePopup();
    } else {
      // Closing any other list first keeps at most one open.
      CollapsePopup();
      d->expanded_ = true;
      openDropdown_ = d;
      if (clickSound_) clickSound_();
    }
  }
}

void UiSystem::PickPopupRow(Pointer& p, const Hit& hit) {
  Dropdown* d = p.popup;
  // The press and the lift must be on the same row: sliding from row 1 to row 2 picks neither and
  // leaves the list open. Comparing with openDropdown_ first also rejects a list that was closed
  // during the press, before its pointer is used.
  if (d != openDropdown_ || hit.popup != d || hit.popupRow != p.popupRow) return;
  // Closed before the value changes, so that code run by the change finds no list open and may
  // open another.
  CollapsePopup();
  if (clickSound_) clickSound_();
  d->SetValue(p.popupRow);
}

bool UiSystem::CloseOpenList() {
  if (!openDropdown_) return false;
  CollapsePopup();
  return true;
}

void UiSystem::CollapsePopup() {
  if (openDropdown_) openDropdown_->expanded_ = false;
  openDropdown_ = nullptr;
}

// Also lets go of what a modal layer opened over: a riding button held when the pause panel
// opened would otherwise pedal on behind it.
void UiSystem::ReleaseHiddenElements() {
  for (Pointer& p : pointers_) {
    if (p.used && p.pressed && (!Usable(p.pressed) || !Reachable(*p.pressed))) DeliverUp(p);
  }
  // A list whose dropdown was hidden, disabled or covered by a modal layer would otherwise go on
  // taking presses.
  if (openDropdown_ && !(openDropdown_->alive() && openDropdown_->isActiveAndEnabled() &&
                         Reachable(openDropdown_->object())))
    CollapsePopup();
}

void UiSystem::TreeBuilt(Object& root) {
  const Input* input = engine_.services().input;
  // Without an input service the device counts as having no touch, and the touch-only elements are
  // hidden.
  if (input && input->touchMode()) return;
  auto hide = [](Object& o, auto& self) -> void {
    // The walk stops at a hidden element, since everything under it is inactive with it.
    if (o.GetComponent<TouchOnly>()) {
      o.SetActive(false);
      return;
    }
    for (Object* child : o.children())
      self(*child, self);
  };
  hide(root, hide);
}

void UiSystem::SceneUnloading(Scene& /*scene*/) {
  // The scene's objects are going: pointers stay down but hold nothing.
  for (Pointer& p : pointers_) {
    // No up is sent, as the target may be half torn down. The slot stays in use, so the real lift
    // still finds and frees it.
    p.pressed = nullptr;
    p.popup = nullptr;
  }
  openDropdown_ = nullptr;
  labelCount_ = 0;
}

void UiSystem::BeginFrame() {
  if (clickUpPending_) {
    // Cleared before the lift, so that a handler which comes back here does not lift the pointer
    // twice.
    clickUpPending_ = false;
    if (const Pointer* p = FindPointer(kScriptClickPointer))
      PointerUp(kScriptClickPointer, p->position);
  }
  ReleaseHiddenElements();
}

// ---- scripts ----

Object* UiSystem::FindElement(std::string_view name) const {
  if (!engine_.hasScene()) return nullptr;
  Object* o = engine_.scene().FindByName(name);
  if (!o || !o->GetComponent<RectTransform>()) return nullptr;
  CanvasSpace space;
  return FindCanvasSpace(*o, space) ? o : nullptr;
}

bool UiSystem::ElementCenter(std::string_view name, Vec2& screenPoint) const {
  const Object* o = FindElement(name);
  if (!o) return false;
  screenPoint = o->GetComponent<RectTransform>()->screenRect().center();
  return true;
}

bool UiSystem::Click(std::string_view name, std::string& error) {
  Vec2 at;
  if (!ElementCenter(name, at)) {
    error = "no active interface element named '" + std::string(name) + "'";
    return false;
  }
  BeginFrame();  // a click still pending from this frame lifts first
  // The press goes to whatever is topmost at the element's centre, so a covered element is not
  // clicked although the result is true. The lift waits for the next BeginFrame, which lets the
  // game see the button held for a while.
  PointerDown(kScriptClickPointer, at);
  clickUpPending_ = true;
  return true;
}

bool UiSystem::TapNow(Vec2 screenPoint) {
  // PointerDown first finishes a scripted click still in progress, because both use the same
  // pointer id.
  const bool taken = PointerDown(kScriptClickPointer, screenPoint);
  PointerUp(kScriptClickPointer, screenPoint);
  return taken;
}

bool UiSystem::Choose(std::string_view name, int option, std::string& error) {
  const std::string quoted = "'" + std::string(name) + "'";
  Object* o = FindElement(name);
  Dropdown* d = o ? o->GetComponent<Dropdown>() : nullptr;
  if (!d) {
    error = "no active dropdown named " + quoted;
    return false;
  }
  const int count = static_cast<int>(d->options.size());
  if (option < 0 || option >= count) {
    error = "dropdown " + quoted + " has " + std::to_string(count) + " options; option " +
            std::to_string(option) + " does not exist";
    return false;
  }
  // Real taps are used rather than setting the value, so that the choice meets the same obstacles
  // as a finger's. A list that is already open is left alone, as a tap would close it.
  if (!d->expanded()) TapNow(o->GetComponent<RectTransform>()->screenRect().center());
  if (!d->expanded()) {
    error = "dropdown " + quoted + " did not open (not interactable or covered)";
    return false;
  }
  const Vec2 screen{static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
  TapNow(DropdownRowRect(*d, option, screen).center());
  return true;
}

bool UiSystem::CheckBindings(std::string& error) const {
  if (!engine_.hasScene()) return true;
  // Resolves each call without running it and stops at the first that fails, giving for example
  // "Button on 'Canvas/Play': onClick[1]: " and the reason.
  auto check = [&error](const Component& owner, const char* event,
                        const std::vector<UiCall>& calls) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      Component* component = nullptr;
      const UiActions::Invoker* invoker = nullptr;
      std::string why;
      if (UiActions::Resolve(calls[i], component, invoker, why)) continue;
      error = DescribeUiComponent(owner) + ": " + event + "[" + std::to_string(i) + "]: " + why;
      return false;
    }
    return true;
  };
  std::vector<Button*> buttons;
  engine_.scene().FindObjectsOfType<Button>(buttons, true);
  for (const Button* b : buttons)
    if (!check(*b, "onClick", b->clickCalls)) return false;
  std::vector<Dropdown*> dropdowns;
  engine_.scene().FindObjectsOfType<Dropdown>(dropdowns, true);
  for (const Dropdown* d : dropdowns)
    if (!check(*d, "onValueChanged", d->valueChangedCalls)) return false;
  std::vector<KeyShortcut*> shortcuts;
  engine_.scene().FindObjectsOfType<KeyShortcut>(shortcuts, true);
  for (const KeyShortcut* k : shortcuts)
    if (!check(*k, "onPress", k->calls)) return false;
  return true;
}

// Hit testing and drawing both take the rows from here, so what is seen is what can be tapped.
Rect DropdownRowRect(const Dropdown& dropdown, int row, Vec2 screenSize) {
  const RectTransform* rt = dropdown.object().GetComponent<RectTransform>();
  if (!rt) return {};
  const Rect box = rt->screenRect();
  const float rows = static_cast<float>(dropdown.options.size());
  // The list opens downwards only if all its rows fit on the screen. A box at y 500, 40 high, with
  // 3 options needs 660 px: on a 700 px screen the rows start at 540, 580 and 620, on a 600 px one
  // at 380, 420 and 460, ending at the box's top edge.
  const bool below = box.y + box.height * (1 + rows) <= screenSize.y;
  const float r = static_cast<float>(row);
  const float y = below ? box.y + box.height * (1 + r) : box.y - box.height * (rows - r);
  return {box.x, y, box.width, box.height};
}

}  // namespace bg
