// --record: turns recording on for every bicycle of the scenes loaded, follows the first one
// ridden (active) until it goes, and writes its lists at the end of the run as a file that a
// RideRecording asset reads.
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

 private:
  void Follow();
  void TakeNewSamples();

  Engine& engine_;
  RideRecording recording_;
  BicycleController* followed_ = nullptr;
  bool done_ = false;  // the bicycle followed is gone: one ride per recording
  std::vector<BicycleController*> found_;
};

}  // namespace bg
