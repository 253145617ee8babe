// Clip files of one folder (content/animations/), each read once on first use and shared.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/animation_clip.h"

namespace bg {

class ClipLibrary {
 public:
  using LogLine = std::function<void(std::string_view)>;
  ClipLibrary(std::string folder, LogLine log);

  // The clip of <folder>/<file>.json; null when it is missing or malformed, which is logged in
  // one line (file and JSON pointer) the first time only.
  const AnimationClip* Find(std::string_view file);
  const std::string& folder() const { return folder_; }
  // The file a clip name reads ("" when the name could leave the folder).
  std::string PathOf(std::string_view file) const;

 private:
  std::string folder_;
  LogLine log_;
  std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> clips_;  // null: failed
};

}  // namespace bg
