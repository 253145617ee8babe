// A headless engine with the interface service, an input state for touch mode and one canvas
// that fills an 800 x 600 screen at scale 1.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "engine/ui/ui_system.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace bg::test {

// What an element's components saw, in order: "down:Name#id", "up:...", "drag:...".
struct PointerLog {
  std::vector<std::string> lines;
  std::vector<PointerEvent> events;
};

class PointerRecorder : public Component {
 public:
  PointerLog* log = nullptr;
  void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
  void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
  void OnPointerDrag(const PointerEvent& e) override { Note("drag", e); }

 private:
  void Note(const char* what, const PointerEvent& e) {
    log->lines.push_back(std::string(what) + ":" + object().name() + "#" +
                         std::to_string(e.pointerId));
    log->events.push_back(e);
  }
};

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    RegisterUiTypes(ComponentRegistry::Get(), AssetRegistry::Get());
    engine.services().input = &input;
    engine.services().ui = &ui;
    EngineInternals::Of(engine).AddHook(&ui);
    ui.SetScreenSize(800, 600);
    EngineInternals::Of(engine).NewEmptyScene();
    canvasObject = engine.scene().CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }

  // An element whose rectangle is `size` canvas units with its pivot at `pivot`, placed with
  // its pivot at `at`: canvas units from the lower left of the parent (the canvas by default).
  Object* AddRect(const std::string& name, Vec2 at, Vec2 size, Object* parent = nullptr,
                  Vec2 pivot = {0.5f, 0.5f}) {
    Object* o = engine.scene().CreateObject(name, parent ? parent : canvasObject);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = at;
    return o;
  }
  // An image element that records its pointer events.
  Object* AddTarget(const std::string& name, Vec2 at, Vec2 size, Object* parent = nullptr) {
    Object* o = AddRect(name, at, size, parent);
    o->AddComponent<Image>();
    o->AddComponent<PointerRecorder>()->log = &log;
    return o;
  }
  // Canvas units (y up) to screen pixels (y down) for this fixture's scale-1 canvas.
  static Vec2 Px(float x, float y) { return {x, 600 - y}; }
  void Frame() {
    ui.BeginFrame();
    engine.Tick(1 / 60.f);
  }

  Engine engine;
  InputState input;
  UiSystem ui{engine};
  Object* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  PointerLog log;
};

}  // namespace bg::test
