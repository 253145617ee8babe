// The interface fixture with walking controls on its 800 x 600, scale-1 canvas. Controls are
// configured before their creation, as scene data would configure them.
#pragma once

#include <functional>
#include <string>

#include "touch_input/virtual_analog.h"
#include "touch_input/virtual_button.h"
#include "touch_input/virtual_input.h"
#include "ui/ui_fixture.h"

namespace bg::test {

inline constexpr Color kButtonNormal{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color kButtonPressed{1, 0.8f, 0, 1};
inline constexpr Color kKnobNormal{0.9f, 0.9f, 0.9f, 0.8f};
inline constexpr Color kKnobPressed{0.2f, 0.6f, 1, 1};

class TouchFixture : public UiFixture {
 protected:
  // A 100 x 100 button centred at `at` (canvas units).
  VirtualButton* AddButton(const std::string& name, const std::string& inputName, Vec2 at) {
    Object* o = AddRect(name, at, {100, 100});
    o->SetActive(false);
    o->AddComponent<Image>()->color = kButtonNormal;
    auto* button = o->AddComponent<VirtualButton>();
    button->inputName = inputName;
    button->pressColor = kButtonPressed;
    o->SetActive(true);
    return button;
  }

  // A 200 x 100 stick with its pivot at the lower-right corner placed at `corner`, and a knob
  // anchored at its centre. The deflection (x, y) sits at StickPoint(x, y).
  VirtualAnalog* AddStick(const std::string& name, Vec2 corner,
                          const std::function<void(VirtualAnalog&)>& configure = {}) {
    Object* o = AddRect(name, corner, kStickSize, nullptr, {1, 0});
    o->SetActive(false);
    o->AddComponent<Image>();
    Object* knob = AddRect(name + "Knob", {0, 0}, {40, 40}, o);
    auto* knobRect = knob->GetComponent<RectTransform>();
    knobRect->anchorMin = knobRect->anchorMax = {0.5f, 0.5f};
    knob->AddComponent<Image>()->color = kKnobNormal;
    auto* stick = o->AddComponent<VirtualAnalog>();
    stick->inputXAxis = "Horizontal";
    stick->inputYAxis = "Vertical";
    stick->buttonName = "Fly";
    stick->pressColor = kKnobPressed;
    if (configure) configure(*stick);
    o->SetActive(true);
    stickCorner_ = corner;
    return stick;
  }

  // Screen point of the deflection (x, y) of the last stick added; outside it beyond +-1.
  Vec2 StickPoint(float x, float y) const {
    const float centreX = stickCorner_.x - kStickSize.x / 2,
                centreY = stickCorner_.y + kStickSize.y / 2;
    return Px(centreX + x * kStickSize.x / 2, centreY + y * kStickSize.y / 2);
  }

  static Image& KnobOf(const VirtualAnalog& stick) {
    return *stick.object().child(0)->GetComponent<Image>();
  }
  static Vec2 KnobPosition(const VirtualAnalog& stick) {
    return stick.object().child(0)->GetComponent<RectTransform>()->anchoredPosition;
  }

  // Frames of at most 1/8 s (exact in binary), so that time since start adds up exactly.
  void Advance(float seconds) {
    while (seconds > 0) {
      const float step = seconds < 0.125f ? seconds : 0.125f;
      ui.BeginFrame();
      engine.Tick(step);
      seconds -= step;
    }
  }

  static constexpr Vec2 kStickSize{200, 100};

 private:
  Vec2 stickCorner_;
};

}  // namespace bg::test
