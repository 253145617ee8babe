// Keeps exactly one camera of a list active and steps through the list on demand.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class CameraToggler : public Component {
 public:
  std::vector<Object*> Cameras;

  static void Describe(Fields<CameraToggler>& f);

  void OnCreate() override;

  // Activates camera `index` and deactivates the others (all of them for an index outside).
  void setCam(int index);
  // The next camera that can show, the first after the last. Bound to an on-screen control or a
  // key.
  void toggleCam();

 private:
  bool CanShow(int index) const;

  int currentIndex = 0;
};

}  // namespace bg
