/*
 * Recomputes the camera's vertical field of view every frame from the screen's shape, so a rotated
 * or resized screen is followed at once. The scene's own angle, saved at start, is the lower
 * limit.
 */
#include "game_flow/menu_camera_fit.h"

#include <algorithm>
#include <cmath>

#include "game_flow/stored_values.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace bg {
namespace {

constexpr float kRadians = 3.14159265358979f / 180;
constexpr float kWidestVertical = 150;  // degrees: past this the picture is mostly distortion

}  // namespace

void MenuCameraFit::Describe(Fields<MenuCameraFit>& f) {
  f("horizontalFieldOfView", &MenuCameraFit::horizontalFieldOfView).Above(0).Below(180);
}

void MenuCameraFit::OnStart() {
  camera_ = GetComponent<Camera>();
  if (!camera_) LogFrom(*this, "MenuCameraFit", "no Camera on this object; nothing is fitted");
  // Saved once because OnFrame overwrites the camera's value; a screen that turns wide again gets
  // this angle back.
  if (camera_) sceneFieldOfView_ = camera_->fieldOfView;
}

void MenuCameraFit::OnFrame() {
  const Ui* ui = engine().services().ui;
  if (!camera_ || !ui || ui->screenWidth() <= 0 || ui->screenHeight() <= 0) return;
  const float aspect =
      static_cast<float>(ui->screenWidth()) / static_cast<float>(ui->screenHeight());
  // With 70 degrees and a 1080 by 2160 screen, aspect is 0.5 and about 109 degrees are needed; at
  // aspect 2 only about 39, so a scene angle of 60 stays.
  const float needed =
      2 * std::atan(std::tan(horizontalFieldOfView * kRadians / 2) / aspect) / kRadians;
  camera_->fieldOfView = std::clamp(needed, sceneFieldOfView_, kWidestVertical);
}

}  // namespace bg
