/*
 * Drives an on-screen stick with pointer events and checks its input vector, its knob and what
 * VirtualInput answers for its names. A pointer position becomes a deflection from the stick's
 * centre, is shortened to unit length when longer, moves the knob and is then scaled into the
 * vector. The dead zone and inversion show only in the VirtualInput answers, not in the vector.
 * Sticks here share the names Horizontal, Vertical and Fly, so the loops that build a stick per
 * case destroy it and run a frame before the next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/device/desktop_device.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"
#include "touch_fixture.h"

namespace bg::test {
namespace {

class VirtualAnalogTest : public TouchFixture {
 protected:
  VirtualAnalog* Stick(const std::function<void(VirtualAnalog&)>& configure = {}) {
    return AddStick("MoveStick", {700, 100}, configure);
  }
  // Down at the stick's centre and a drag to the deflection (x, y).
  void DragTo(float x, float y, int pointer = 0) {
    ui.PointerDown(pointer, StickPoint(0, 0));
    ui.PointerMove(pointer, StickPoint(x, y));
  }
  void Tap(int pointer = 0) {
    ui.PointerDown(pointer, StickPoint(0, 0));
    ui.PointerUp(pointer, StickPoint(0, 0));
  }
};

// The tolerance absorbs float rounding in the deflection and the shortening; values that must be
// exact, such as those after a release, are compared with EXPECT_EQ instead.
void ExpectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

// The stick is 200 x 100 with its pivot at the lower-right corner: deflections are fractions
// of the half width and half height from its centre.
TEST_F(VirtualAnalogTest, DeflectionDeadZoneAndSigns) {
  VirtualAnalog* stick = Stick();
  // A drag to (-2, 2) is about 2.83 long; divided by that length, each part becomes 0.707, the
  // square root of a half.
  const float diagonal = std::sqrt(0.5f);
  struct Case {
    const char* name;
    Vec2 drag;    // where the pointer goes (beyond +-1: outside the stick)
    Vec2 vector;  // the input vector
    Vec2 axis;    // GetAxis of Horizontal and Vertical
    Vec2 raw;     // GetAxisRaw of Horizontal and Vertical
    // The dead zone is held against the vector's length, not against each part: (0.02, -0.02) is
    // about 0.028 long and gets past 0.02, though neither part exceeds it. A length equal to the
    // dead zone still answers 0. With 0.5, (-0.5, 0.02) is about 0.5004 long, so even its small
    // vertical part comes through unchanged.
    float dead = 0.02f;
  } cases[] = {
      {"centre", {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {"tiny right, inside the dead zone", {0.01f, 0}, {0.01f, 0}, {0, 0}, {1, 0}},
      {"left, on the dead zone", {-0.02f, 0}, {-0.02f, 0}, {0, 0}, {-1, 0}},
      {"up, on the dead zone", {0, 0.02f}, {0, 0.02f}, {0, 0}, {0, 1}},
      {"diagonal just past the dead zone",
       {0.02f, -0.02f},
       {0.02f, -0.02f},
       {0.02f, -0.02f},
       {1, -1}},
      {"half down", {0, -0.5f}, {0, -0.5f}, {0, -0.5f}, {0, -1}},
      {"right edge", {1, 0}, {1, 0}, {1, 0}, {1, 0}},
      {"far right, outside", {3, 0}, {1, 0}, {1, 0}, {1, 0}},
      {"upper left, outside", {-2, 2}, {-diagonal, diagonal}, {-diagonal, diagonal}, {-1, 1}},
      {"exactly on a wider dead zone", {-0.5f, 0}, {-0.5f, 0}, {0, 0}, {-1, 0}, 0.5f},
      {"just past a wider dead zone",
       {-0.5f, 0.02f},
       {-0.5f, 0.02f},
       {-0.5f, 0.02f},
       {-1, 1},
       0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set on a live stick: a new dead zone has to take effect without building the stick again.
    stick->dead = c.dead;
    DragTo(c.drag.x, c.drag.y);
    ExpectNear(stick->inputVector(), c.vector);
    // At full deflection the knob travels a third of the stick's size. It follows the shortened
    // vector, so a drag to (3, 0) leaves it at 66.7, not 200.
    ExpectNear(KnobPosition(*stick), {c.vector.x * 200 / 3, c.vector.y * 100 / 3});
    ExpectNear({VirtualInput::GetAxis("Horizontal"), VirtualInput::GetAxis("Vertical")}, c.axis);
    // Raw answers are the bare sign of each part and ignore the dead zone: 0.01 gives 0 from
    // GetAxis but 1 here.
    EXPECT_EQ(VirtualInput::GetAxisRaw("Horizontal"), c.raw.x);
    EXPECT_EQ(VirtualInput::GetAxisRaw("Vertical"), c.raw.y);
    ui.PointerUp(0, StickPoint(c.drag.x, c.drag.y));
  }
}

TEST_F(VirtualAnalogTest, InversionNegatesTheAnswersNotTheVector) {
  struct Case {
    bool invertX, invertY;
    float x, y;  // GetAxis after a drag to (0.6, 0.8)
  } cases[] = {{false, false, 0.6f, 0.8f},
               {true, false, -0.6f, 0.8f},
               {false, true, 0.6f, -0.8f},
               {true, true, -0.6f, -0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.invertX) + std::to_string(c.invertY));
    VirtualAnalog* stick = Stick([&](VirtualAnalog& s) {
      s.invertX = c.invertX;
      s.invertY = c.invertY;
    });
    // This deflection has length 1 (0.36 + 0.64), so no shortening changes the numbers the cases
    // expect.
    DragTo(0.6f, 0.8f);
    ExpectNear(stick->inputVector(), {0.6f, 0.8f});
    ExpectNear({VirtualInput::GetAxis("Horizontal"), VirtualInput::GetAxis("Vertical")},
               {c.x, c.y});
    // Inversion reaches the raw sign too: with invertX, a vector x of 0.6 answers -1.
    EXPECT_EQ(VirtualInput::GetAxisRaw("Horizontal"), c.x > 0 ? 1 : -1);
    EXPECT_EQ(VirtualInput::GetAxisRaw("Vertical"), c.y > 0 ? 1 : -1);
    ui.PointerUp(0, StickPoint(0, 0));
    engine.Destroy(&stick->object());
    Frame();
  }
}

TEST_F(VirtualAnalogTest, SensitivityScalesTheVectorButNotTheKnob) {
  VirtualAnalog* stick = Stick([](VirtualAnalog& s) { s.sensitivity = 0.5f; });
  DragTo(3, 0);
  ExpectNear(stick->inputVector(), {0.5f, 0});
  // The drag to 3 is cut to 1 before the sensitivity halves the vector; the knob uses the value
  // before scaling and so stands at its full travel.
  ExpectNear(KnobPosition(*stick), {200.0f / 3, 0});
  ui.PointerMove(0, StickPoint(0, 1));  // each drag starts again from the pointer
  ExpectNear(stick->inputVector(), {0, 0.5f});
}

// A drag whose point cannot be converted keeps the direction and the knob; the vector is still
// multiplied by the sensitivity.
TEST_F(VirtualAnalogTest, AnUnconvertibleDragKeepsDirectionAndKnob) {
  struct Case {
    const char* name;
    void (*breakIt)(Object& stick);
  } cases[] = {
      {"stick taken off its canvas", [](Object& s) { s.SetParent(nullptr); }},
      {"rectangle collapsed",
       [](Object& s) {
         // A zero size leaves nothing to divide the pointer's offset by; the isnan check below
         // makes sure no 0 / 0 reaches the axis.
         s.GetComponent<RectTransform>()->sizeDelta = {0, 0};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualAnalog* stick = Stick([](VirtualAnalog& s) { s.sensitivity = 2; });
    DragTo(0, 0.25f);
    ExpectNear(stick->inputVector(), {0, 0.5f});
    c.breakIt(stick->object());
    ui.PointerMove(0, StickPoint(1, 0));
    // The first drag gave 0.25 * 2 = 0.5. The failed one brings no new direction, so the stored
    // 0.5 is doubled again to 1, while the knob stays at a quarter of its travel.
    ExpectNear(stick->inputVector(), {0, 1});
    EXPECT_FALSE(std::isnan(VirtualInput::GetAxis("Horizontal")));
    ExpectNear(KnobPosition(*stick), {0, 100.0f / 3 * 0.25f});
    ui.PointerUp(0, StickPoint(0, 0));
    engine.Destroy(&stick->object());
    Frame();
  }
}

// Each pointer-down compares its time with the previous pointer-down's.
TEST_F(VirtualAnalogTest, ASecondQuickTapHoldsTheButton) {
  struct Case {
    // A hold needs a gap strictly below 0.4 s: 0.39 holds, 0.4 does not.
    std::vector<float> gaps;  // seconds from the previous pointer-down
    std::vector<bool> holds;  // whether that pointer-down holds the button
  } cases[] = {
      // First, while time since start is still exact in the stored float: exactly 0.4 s apart.
      {{0.4f}, {false}},
      {{0.39f}, {true}},
      {{0.1f}, {true}},
      {{0.5f, 0.3f, 0.3f}, {false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.gaps));
    VirtualAnalog* stick = Stick();
    Advance(0.25f);
    Tap();
    for (std::size_t i = 0; i < c.gaps.size(); ++i) {
      Advance(c.gaps[i]);
      ui.PointerDown(0, StickPoint(0, 0));
      // A hold does not use up its tap: in the last case the fourth tap holds because it comes 0.3
      // s after the third, which was itself a hold. Numbering starts at 2 because the first tap is
      // made before the loop.
      EXPECT_EQ(VirtualInput::GetButton("Fly"), c.holds[i]) << "tap " << i + 2;
      EXPECT_EQ(KnobOf(*stick).color, c.holds[i] ? kKnobPressed : kKnobNormal);
      ui.PointerUp(0, StickPoint(0, 0));
    }
    engine.Destroy(&stick->object());
    Frame();
  }
}

TEST_F(VirtualAnalogTest, ReleaseResetsEverything) {
  struct Case {
    const char* name;
    std::function<void(VirtualAnalog& stick)> release;
  } cases[] = {
      {"pointer lifted outside the stick",
       [this](VirtualAnalog&) { ui.PointerUp(0, StickPoint(-2, 2)); }},
      {"stick hidden while pressed",
       [](VirtualAnalog& stick) {
         // Hiding alone must reset the stick; it is shown again so that a press surviving the
         // round trip would be seen below.
         stick.object().SetActive(false);
         stick.object().SetActive(true);
       }},
      {"stick disabled while pressed (no pointer-up reaches it)",
       [](VirtualAnalog& stick) { stick.SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualAnalog* stick = Stick();
    Advance(0.25f);
    Tap();
    Frame();
    DragTo(-2, 2);  // a double tap, dragged outside and held
    // A hold does not time out: the double-tap limit applies between pointer-downs, not to how
    // long the last one lasts.
    Advance(1);
    ASSERT_TRUE(stick->pressed());
    ASSERT_EQ(KnobOf(*stick).color, kKnobPressed);
    c.release(*stick);
    EXPECT_EQ(stick->inputVector(), Vec2(0, 0));
    EXPECT_EQ(KnobPosition(*stick), Vec2(0, 0));
    EXPECT_FALSE(stick->pressed());
    EXPECT_EQ(KnobOf(*stick).color, kKnobNormal);
    // Each name is asked both ways, since GetAxisRaw also answers for a held button.
    for (const char* name : {"Horizontal", "Vertical", "Fly"}) {
      EXPECT_EQ(VirtualInput::GetAxisRaw(name), 0) << name;
      EXPECT_FALSE(VirtualInput::GetButton(name)) << name;
    }
    engine.Destroy(&stick->object());
    Frame();
  }
}

// Scene data can leave out the knob or the background; the stick says so once and works on.
TEST_F(VirtualAnalogTest, MissingImagesAreReportedOnceAndTolerated) {
  TempFolder folder;
  // Declared before the device, whose log callback writes into it: locals are destroyed in reverse
  // order, so the strings outlive the device.
  std::vector<std::string> lines;
  DesktopDevice::Options options;
  options.headless = true;
  options.logToStderr = false;
  options.onLogLine = [&](std::string_view line) { lines.emplace_back(line); };
  DesktopDevice device(folder.path(), options);
  engine.services().device = &device;

  Object* bare = AddRect("Bare", {700, 100}, kStickSize, nullptr, {1, 0});
  // Kept inactive until the components and names are set, so the stick first becomes active
  // complete.
  bare->SetActive(false);
  bare->AddComponent<Image>();
  auto* stick = bare->AddComponent<VirtualAnalog>();
  stick->inputXAxis = "Bare X";
  stick->buttonName = "Bare Fly";
  bare->SetActive(true);
  // The object has an Image of its own, so only the knob is reported.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(AnyLineContains(lines, "VirtualAnalog on Canvas/Bare: its first child has no Image"));

  Advance(0.25f);
  // Two downs with no time between them make a double tap. The stick spans x 500..700 and y
  // 100..200, so this is its centre and (700, 150) its right edge, a deflection of 1.
  ui.PointerDown(0, Px(600, 150));
  ui.PointerUp(0, Px(600, 150));
  ui.PointerDown(0, Px(600, 150));
  ui.PointerMove(0, Px(700, 150));
  EXPECT_TRUE(VirtualInput::GetButton("Bare Fly"));
  EXPECT_EQ(VirtualInput::GetAxis("Bare X"), 1);
  ui.PointerUp(0, Px(700, 150));
  EXPECT_EQ(VirtualInput::GetAxis("Bare X"), 0);

  Object* empty = AddRect("Empty", {700, 300}, kStickSize, nullptr, {1, 0});
  empty->SetActive(false);
  empty->AddComponent<VirtualAnalog>();
  empty->SetActive(true);
  EXPECT_TRUE(AnyLineContains(lines, "VirtualAnalog on Canvas/Empty: neither the object nor"));
  // The engine belongs to the fixture and outlives the local device, so its pointer is cleared
  // before the device is destroyed.
  engine.services().device = nullptr;
}

}  // namespace
}  // namespace bg::test
