/*
 * Checks that an element marked TouchOnly comes to life in touch mode alone, whether it is
 * assembled in a running scene or built first and activated afterwards. CreationProbe counts
 * OnCreate calls, and the pointer log shows whether a tap arrives. Each case sets touch mode
 * before it builds the element.
 */
#include <gtest/gtest.h>

#include "engine/core/engine_internals.h"
#include "ui_fixture.h"

namespace bg::test {
namespace {

class CreationProbe : public Component {
 public:
  static inline int created = 0;
  void OnCreate() override { ++created; }
};

class TouchOnlyTest : public UiFixture {
 protected:
  // A riding control as scene data marks it: TouchOnly first, then its parts.
  void BuildForwardButton(Object* parent) {
    Object* o = engine.scene().CreateObject("Forward", parent);
    // In a running scene the parts arrive one by one, so the marker has to switch the object off
    // before CreationProbe is added, or its OnCreate would run.
    o->AddComponent<TouchOnly>();
    o->AddComponent<RectTransform>()->sizeDelta = {80, 80};
    o->AddComponent<Image>();
    o->AddComponent<CreationProbe>();
    o->AddComponent<PointerRecorder>()->log = &log;
  }
};

TEST_F(TouchOnlyTest, TouchOnlyElementsExistOnlyInTouchMode) {
  const struct {
    bool touch;
    bool loadedAsScene;  // built first and activated at once, as the scene loader does
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (auto c : cases) {
    SCOPED_TRACE(::testing::Message() << "touch " << c.touch << ", loaded " << c.loadedAsScene);
    EngineInternals::Of(engine).NewEmptyScene();
    input.setTouchMode(c.touch);
    CreationProbe::created = 0;
    log.lines.clear();
    if (c.loadedAsScene) EngineInternals::Of(engine).BeginBuild();
    Object* root = engine.scene().CreateObject("Canvas");
    root->AddComponent<Canvas>();
    BuildForwardButton(root);
    if (c.loadedAsScene) {
      EngineInternals::Of(engine).EndBuild();
      EngineInternals::Of(engine).ActivateTree(*root);
    }
    // Without touch mode the object still exists but is inactive, and the search must find it all
    // the same.
    Object* forward = engine.scene().FindByName("Forward", true);
    EXPECT_EQ(forward->activeSelf(), c.touch);
    EXPECT_EQ(CreationProbe::created, c.touch ? 1 : 0);  // no sibling is created outside touch
    Vec2 at;
    EXPECT_EQ(ui.ElementCenter("Forward", at), c.touch);
    // The button lies at the screen centre; a tap there logs a down and an up, hence 2 lines.
    ui.PointerDown(0, {400, 300});
    ui.PointerUp(0, {400, 300});
    EXPECT_EQ(log.lines.size(), c.touch ? 2u : 0u);
  }
}

}  // namespace
}  // namespace bg::test
