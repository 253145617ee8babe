// The camera's view offset and tilt move what is drawn without moving the camera's object.
#include "render_fixture.h"

namespace bg::test {
namespace {

// The red box's centre on screen: the mean of its pixels.
bool RedCentre(const Image& image, float& x, float& y) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int py = 0; py < image.height; ++py) {
    for (int px = 0; px < image.width; ++px) {
      const Rgb c = image.At(px, py);
      if (c.r > c.g + 60 && c.r > c.b + 60) {
        sx += px;
        sy += py;
        ++n;
      }
    }
  }
  if (n == 0) return false;
  x = static_cast<float>(sx / n);
  y = static_cast<float>(sy / n);
  return true;
}

TEST_F(RenderFixture, ViewOffsetAndTiltMoveThePictureNotTheCamera) {
  BuildKnownScene();
  float x0 = 0, y0 = 0;
  ASSERT_TRUE(RedCentre(Shoot(), x0, y0));
  const Vec3 pose = camera_->object().position();
  struct Case {
    const char* what;
    Vec3 offset, tilt;
    float dx, dy;  // the box's move on screen: its sign, 0 for none
  };
  const Case cases[] = {
      {"stepped right", {0.5f, 0, 0}, {}, -1, 0},
      {"stepped up", {0, 0.5f, 0}, {}, 0, 1},
      {"pitched down", {}, {4, 0, 0}, 0, -1},
      {"turned right", {}, {0, 4, 0}, -1, 0},
  };
  for (const Case& c : cases) {
    camera_->viewOffset = c.offset;
    camera_->viewTilt = c.tilt;
    float x = 0, y = 0;
    ASSERT_TRUE(RedCentre(Shoot(), x, y)) << c.what;
    for (const auto& [moved, sign] : {std::pair{x - x0, c.dx}, std::pair{y - y0, c.dy}}) {
      if (sign == 0) {
        EXPECT_NEAR(moved, 0, 0.6f) << c.what;
      } else {
        EXPECT_GT(moved * sign, 3) << c.what;
      }
    }
    EXPECT_EQ(camera_->object().position(), pose) << c.what;
  }
}

}  // namespace
}  // namespace bg::test
