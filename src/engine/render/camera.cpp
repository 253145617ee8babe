/*
 * Enabling a camera lists it; disabling or destroying it removes it, harmlessly if already gone.
 */
#include "engine/render/camera_list.h"
#include "platform/render.h"

namespace bg {

Camera::~Camera() {
  CameraList::Disabled(*this);
}

void Camera::OnEnable() {
  CameraList::Enabled(*this);
}

void Camera::OnDisable() {
  CameraList::Disabled(*this);
}

}  // namespace bg
