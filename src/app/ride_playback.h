// --playback: reads a recording file (as written by --record) and hands it to every bicycle of the
// scenes loaded, so a ride scene's chosen bicycle plays it without a copy of the scene that names
// it. The bicycles that stay inactive never start and so never play.
#pragma once

#include <string>

#include "bicycle/ride_recording.h"
#include "engine/core/engine_hook.h"

namespace bg {

class RidePlayback final : public EngineHook {
 public:
  // False with `error` = "--playback PATH: ..." for a file that is missing, not JSON, or not a
  // recording with lists of one length.
  bool Load(const std::string& path, std::string& error);
  // The same for the file's text; `error` is then "what" or "/pointer: what", without the file.
  bool Parse(const std::string& text, std::string& error);
  void TreeBuilt(Object& root) override;
  std::size_t samples() const { return recording_.samples(); }
  const RideRecording& recording() const { return recording_; }

 private:
  RideRecording recording_;
};

}  // namespace bg
