/*
 * Registers itself with the engine for as long as it lives and passes the engine's callbacks on to
 * the advertising service.
 */
#include "engine/ads/ads_frame_hook.h"

#include "engine/ads/simulated_ads.h"
#include "engine/core/engine_internals.h"

namespace bg {

AdsFrameHook::AdsFrameHook(Engine& engine, SimulatedAds& ads) : engine_(engine), ads_(ads) {
  EngineInternals::Of(engine_).AddHook(this);
}

AdsFrameHook::~AdsFrameHook() {
  EngineInternals::Of(engine_).RemoveHook(this);
}

void AdsFrameHook::AfterPhysicsSteps(float) {
  ads_.DeliverEvents();
}

void AdsFrameHook::TreeBuilt(Object& root) {
  // A tree built under a parent is not a scene arriving; SceneBuilt itself skips further roots of
  // a scene it has checked.
  if (!root.parent()) ads_.SceneBuilt(root.scene());
}

void AdsFrameHook::SceneUnloading(Scene& scene) {
  ads_.SceneUnloading(scene);
}

}  // namespace bg
