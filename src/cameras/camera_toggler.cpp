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

// A camera whose parent is switched off (the handlebar view of a bicycle the scene does not use)
// could not show anything, so the step passes over it.
void CameraToggler::toggleCam() {
  const int count = static_cast<int>(Cameras.size());
  for (int tries = 0; tries < count; ++tries) {
    ++currentIndex;
    if (currentIndex > count - 1) currentIndex = 0;
    if (CanShow(currentIndex)) break;
  }
  setCam(currentIndex);
}

bool CameraToggler::CanShow(int index) const {
  const Object* camera = Cameras[static_cast<std::size_t>(index)];
  if (!camera || !camera->alive()) return false;
  return !camera->parent() || camera->parent()->activeInHierarchy();
}

}  // namespace bg
