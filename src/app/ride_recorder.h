// --record: turns recording on for every bicycle of the scenes loaded, follows the bicycle in
// play (the scene's PlayerMode says which; without one, the first bicycle whose controller runs),
// across scene loads, and writes what it recorded at the end of the run as a file that a
// RideRecording asset reads. A run in which the player never rode a bicycle (the menu's display
// bicycles stand with their controllers off) writes nothing and fails.
#pragma once

#include <string>
#include <vector>

#include "bicycle/ride_recording.h"
#include "engine/core/engine_hook.h"
#include "platform/engine.h"

namespace bg {

class BicycleController;

class RideRecorder final : public EngineHook {
 public:
  explicit RideRecorder(Engine& engine) : engine_(engine) {}

  void TreeBuilt(Object& root) override;
  void EndFrame() override;
  void SceneUnloading(Scene& scene) override;

  // Writes the recording atomically; false with `error` = "--record PATH: ..." (also when no
  // bicycle was ridden).
  bool Write(const std::string& path, std::string& error) const;
  std::size_t samples() const { return recording_.samples(); }
  bool ridden() const { return ridden_; }

 private:
  // The bicycle in play now, or null; `riding`: the player is on it (or thrown off it).
  BicycleController* InPlay(bool& riding) const;
  void TakeNewSamples();

  Engine& engine_;
  RideRecording recording_;
  BicycleController* followed_ = nullptr;  // in play in the current scene
  bool ridden_ = false;                    // a bicycle followed was ridden at some frame
};

}  // namespace bg
