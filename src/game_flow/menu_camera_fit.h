// Keeps the menu's bicycle in view on any screen shape: on a narrow (portrait) screen the
// camera's vertical field of view widens until the horizontal one is at least
// `horizontalFieldOfView`; on a wide screen the scene's own field of view stays.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class Camera;

class MenuCameraFit : public Component {
 public:
  float horizontalFieldOfView = 70;  // degrees, (0, 180): the least the screen's width shows

  void OnStart() override;
  void OnFrame() override;

  static void Describe(Fields<MenuCameraFit>& f);

 private:
  Camera* camera_ = nullptr;
  float sceneFieldOfView_ = 60;  // the camera's own vertical field of view
};

}  // namespace bg
