#include "game_flow/controls_tutorial.h"

#include "game_flow/control_names.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/walking.h"
#include "touch_input/virtual_input.h"

namespace bg {
namespace {

constexpr std::size_t kMessageRoom = 256;  // characters, past the longest hint

int ScreenWidth(Engine& engine) {
  if (const Ui* ui = engine.services().ui) return ui->screenWidth();
  if (const Device* device = engine.services().device) return device->screenWidth();
  return 0;
}

// The walking character tagged "Player", or null (riding, or a scene without one).
const WalkingCharacter* Walker(const Scene& scene, Object*& player) {
  player = scene.FindWithTag(ControlsTutorial::kPlayerTag);
  return player ? player->GetComponent<WalkingCharacter>() : nullptr;
}

// The outermost canvas above `o` (the one whose sort order places its tree), or null.
const Canvas* RootCanvasOf(const Object& o) {
  const Canvas* root = nullptr;
  for (const Object* p = &o; p; p = p->parent())
    if (const Canvas* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

}  // namespace

void ControlsTutorial::Describe(Fields<ControlsTutorial>& f) {
  using T = ControlsTutorial;
  f("commands", &T::commands)("currentMessage", &T::currentMessage);
  f("showMessage", &T::showMessage)("labelWidth", &T::labelWidth).Min(0);
  f("labelHeight", &T::labelHeight).Min(0)("labelTop", &T::labelTop).Min(0);
  f("labelArea", &T::labelArea);
  f("labelRect", &T::labelRect);
  f("labelStyle", &T::labelStyle)("labelColor", &T::labelColor);
  f("airborneFlyPresses", &T::airborneFlyPresses);
}

// Integer division truncates toward zero: on a screen narrower than the label it starts left of
// the edge, still centred.
void ControlsTutorial::OnCreate() {
  // Hints change the message in the middle of a ride: room for the longest, so that none
  // allocates.
  currentMessage.reserve(kMessageRoom);
  labelStyle = TextStyle{TextAnchor::MiddleCenter, 36, true, {1, 1, 1, 1}};
  labelColor = {1, 1, 1, 0};
  const int x = (ScreenWidth(engine()) - labelWidth) / 2;
  labelRect = {static_cast<float>(x), static_cast<float>(labelTop), static_cast<float>(labelWidth),
               static_cast<float>(labelHeight)};
}

void ControlsTutorial::OnStart() {
  names_ = ControlNames::Of(scene());
}

void ControlsTutorial::OnFrame() {
  if (commands && commands->alive()) commands->SetActive(VirtualInput::GetButton(kSubmitButton));
  CheckFlyMark();
}

void ControlsTutorial::CheckFlyMark() {
  if (!VirtualInput::GetButtonDown(kFlyButton)) return;
  Object* player = nullptr;
  const WalkingCharacter* walker = Walker(scene(), player);
  if (!walker) return;
  if (walker->IsGrounded()) {
    airborneFlyPresses = 0;
    return;
  }
  ++airborneFlyPresses;
  if (airborneFlyPresses < kAirborneFlyPressesForMark || walker->IsGrounded()) return;
  if (Object* mark = player->Find(kHeadMarkPath)) mark->SetActive(true);
}

// Every pass fades, so the speed depends on the passes per frame; alpha may pass 0 or 1 by one
// step, and the drawing clamps it.
void ControlsTutorial::Fade() {
  const float step = engine().time().deltaTime() * kFadePerSecond;
  if (showMessage) {
    if (labelColor.a <= 1) labelColor.a += step;
  } else if (labelColor.a > 0) {
    labelColor.a -= step;
  }
}

// Named again only when the message, the input mode or a key binding changed: the label is
// drawn on every pass of every frame.
const std::string& ControlsTutorial::shownMessage() {
  const Input* input = engine().services().input;
  return input ? shown_.For(currentMessage, names_, *input) : currentMessage;
}

// The label is drawn in its area's layer, so that what covers the area (the loading screen, a
// panel sorted above) covers the label too.
void ControlsTutorial::PlaceLabel() {
  const RectTransform* area =
      labelArea && labelArea->alive() ? labelArea->GetComponent<RectTransform>() : nullptr;
  if (!area) return;
  const Rect r = area->screenRect();
  if (r.width > 0 && r.height > 0) labelRect = r;
  if (const Canvas* canvas = RootCanvasOf(*labelArea)) labelStyle.sortOrder = canvas->sortOrder;
}

void ControlsTutorial::OnGui() {
  Fade();
  Ui* ui = engine().services().ui;
  if (!ui) return;
  PlaceLabel();
  labelStyle.normalTextColor = labelColor;
  labelStyle.normalTextColor.a = Clamp01(labelColor.a);
  ui->Label(labelRect, shownMessage(), labelStyle);
}

}  // namespace bg
