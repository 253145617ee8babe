#include "engine/render/camera_list.h"

#include <algorithm>

#include "platform/render.h"

namespace bg {

// Never destroyed: a camera destroyed with an engine that outlives static destruction still
// leaves the list.
std::vector<Camera*>& CameraList::List() {
  static std::vector<Camera*>* list = [] {
    auto* l = new std::vector<Camera*>();
    l->reserve(16);
    return l;
  }();
  return *list;
}

void CameraList::Enabled(Camera& camera) {
  std::vector<Camera*>& list = List();
  if (std::find(list.begin(), list.end(), &camera) == list.end()) list.push_back(&camera);
}

void CameraList::Disabled(Camera& camera) {
  std::erase(List(), &camera);
}

const Camera* CameraList::Drawn(const Scene& scene) {
  const Camera* best = nullptr;
  for (const Camera* c : List()) {
    if (&c->scene() != &scene) continue;
    if (!best || c->depth > best->depth) best = c;
  }
  return best;
}

}  // namespace bg
