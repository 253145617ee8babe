#include "engine/ads/ads_frame_hook.h"

#include "engine/ads/simulated_ads.h"

namespace bg {

AdsFrameHook::AdsFrameHook(Engine& engine, SimulatedAds& ads) : engine_(engine), ads_(ads) {
  engine_.AddHook(this);
}

AdsFrameHook::~AdsFrameHook() {
  engine_.RemoveHook(this);
}

void AdsFrameHook::AfterPhysicsSteps(float) {
  ads_.DeliverEvents();
}

void AdsFrameHook::TreeBuilt(Object& root) {
  if (!root.parent()) ads_.SceneBuilt(root.scene());
}

void AdsFrameHook::SceneUnloading(Scene& scene) {
  ads_.SceneUnloading(scene);
}

}  // namespace bg
