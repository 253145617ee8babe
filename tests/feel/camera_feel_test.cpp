#include "feel/camera_feel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bike_world.h"
#include "platform/render.h"

namespace bg::test {
namespace {

// BikeLab with the follow camera's feel set as given ({"lag": false, ...}).
struct FeelFixture : ::testing::Test {
  void Load(const nlohmann::json& feel, Vec3 start = {0, 0.33f, 0}) {
    const std::string path = world.WriteLab("bicycle_allround", "{}", start);
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(path));
    for (auto& entry : scene["objects"]) {
      if (entry.value("name", "") != "FollowCamera") continue;
      nlohmann::json component = feel;
      component["type"] = "CameraFeel";
      entry["components"].push_back(component);
    }
    std::ofstream(path) << scene.dump();
    world.LoadOrFail(path);
    camera = world.find("FollowCamera").GetComponent<Camera>();
    cameraFeel = world.find("FollowCamera").GetComponent<CameraFeel>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(cameraFeel, nullptr);
    world.Run(0.3f);  // settled on its wheels
    baseFov = camera->fieldOfView;
  }
  float ViewShake() const { return camera->viewOffset.Length(); }

  BikeWorld world;
  Camera* camera = nullptr;
  CameraFeel* cameraFeel = nullptr;
  float baseFov = 0;
};

// At sprinting speed the view is wider by most of its gain, and it narrows back to the scene's
// own field of view at a standstill; switched off it never changes.
TEST_F(FeelFixture, TheViewWidensWithSpeedAndNarrowsWhenStopped) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    Load({{"speedFov", on}, {"shake", false}, {"lag", false}}, {0, 0.33f, -40});
    world.Hold(Key::Up);
    world.Hold(Key::Shift);
    float widest = 0;
    for (int i = 0; i < 60 * 6; ++i) {  // short of the lab's kicker
      world.Frame();
      widest = std::max(widest, camera->fieldOfView - baseFov);
    }
    ASSERT_GT(world.speed(), 10) << "sprinting";
    if (on) {
      EXPECT_GT(widest, 0.6f * cameraFeel->widestFovGain);
      EXPECT_LE(widest, cameraFeel->widestFovGain + 1e-3f);
    } else {
      EXPECT_EQ(widest, 0);
    }
    world.Release(Key::Up);
    world.Release(Key::Shift);
    world.Hold(Key::Down);
    world.Run(5);
    world.Release(Key::Down);
    EXPECT_LT(std::fabs(camera->fieldOfView - baseFov), 0.3f);
  }
}

// A hop: the look trails the rising rider (it shows on screen), then catches up; without the
// lag the view aims straight at the rider throughout.
TEST_F(FeelFixture, AHopRisesOnScreenBeforeTheLookCatchesUp) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    Load({{"lag", on}, {"shake", false}, {"speedFov", false}});
    world.Run(0.5f);
    world.Hold(Key::Space);
    world.Run(0.4f);
    world.Release(Key::Space);
    float most = 0, tilt = 0;
    for (int i = 0; i < 60; ++i) {
      world.Frame();
      most = std::max(most, cameraFeel->lagHeight);
      tilt = std::max(tilt, camera->viewTilt.x);
    }
    world.Run(1.5f);
    if (on) {
      EXPECT_GT(most, 0.08f) << "the rider rose ahead of the look";
      EXPECT_GT(tilt, 0.5f) << "degrees the view looked below the rider";
      EXPECT_LT(std::fabs(cameraFeel->lagHeight), 0.02f) << "caught up at rest";
    } else {
      EXPECT_EQ(most, 0);
      EXPECT_EQ(tilt, 0);
    }
  }
}

// A strong hop lands hard enough to shake the view, for well under a second; riding off the
// lab's kicker at speed throws the rider, which shakes it hardest. Switched off, nothing shakes.
TEST_F(FeelFixture, HardLandingsAndCrashesShakeBrieflyOnlyWhileShakingIsOn) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    Load({{"shake", on}, {"lag", false}, {"speedFov", false}});
    world.Hold(Key::Space);
    world.Run(0.5f);
    world.Release(Key::Space);
    float landingShake = 0, landingTrauma = 0;
    bool flew = false;
    int landedAt = -1;
    for (int frame = 0; frame < 120 && (landedAt < 0 || frame - landedAt < 60); ++frame) {
      world.Frame();
      flew |= world.bike().isAirborne;
      if (flew && landedAt < 0 && !world.bike().isAirborne) landedAt = frame;
      landingShake = std::max(landingShake, ViewShake());
      landingTrauma = std::max(landingTrauma, cameraFeel->trauma);
    }
    ASSERT_GE(landedAt, 0) << "no hop";
    EXPECT_EQ(ViewShake(), 0) << "still shaking a second after the landing";
    world.Hold(Key::Up);
    float crashTrauma = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
      world.Frame();
      crashTrauma = std::max(crashTrauma, cameraFeel->trauma);
    }
    if (on) {
      EXPECT_GT(landingTrauma, 0.3f);
      EXPECT_GT(landingShake, 0.001f);
      EXPECT_LT(landingShake, 0.05f) << "a small shake";
      EXPECT_FLOAT_EQ(crashTrauma, 1) << "thrown off over the kicker";
    } else {
      EXPECT_EQ(landingShake, 0);
      EXPECT_EQ(camera->viewTilt.x, 0);
    }
  }
}

}  // namespace
}  // namespace bg::test
