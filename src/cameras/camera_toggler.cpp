#include "cameras/camera_toggler.h"

namespace bg {

void CameraToggler::Describe(Fields<CameraToggler>& f) {
  f("Cameras", &CameraToggler::Cameras)("currentIndex", &CameraToggler::currentIndex);
}

void CameraToggler::OnCreate() {
  currentIndex = 0;
  setCam(0);
}

void CameraToggler::setCam(int index) {
  for (std::size_t k = 0; k < Cameras.size(); ++k) {
    if (Cameras[k]) Cameras[k]->SetActive(static_cast<int>(k) == index);
  }
}

void CameraToggler::toggleCam() {
  ++currentIndex;
  if (currentIndex > static_cast<int>(Cameras.size()) - 1) currentIndex = 0;
  setCam(currentIndex);
}

}  // namespace bg
