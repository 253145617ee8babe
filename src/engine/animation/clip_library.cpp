/*
 * Loads animation clips by name from one folder and caches each result, failures included, so that
 * a file is read once and its problem logged once.
 */
#include "engine/animation/clip_library.h"

#include "engine/scene_io/json_document.h"

namespace bg {

ClipLibrary::ClipLibrary(std::string folder, LogLine log)
    : folder_(std::move(folder)), log_(std::move(log)) {}

std::string ClipLibrary::PathOf(std::string_view file) const {
  // Scene data names clips; it must not reach files outside the clip folder.
  if (file.empty() || file.front() == '/' || file.find("..") != std::string_view::npos ||
      file.find('\\') != std::string_view::npos)
    return "";
  return folder_ + "/" + std::string(file) + ".json";
}

const AnimationClip* ClipLibrary::Find(std::string_view file) {
  if (auto it = clips_.find(file); it != clips_.end()) return it->second.get();
  // The empty entry is made before anything can fail. A clip that cannot be loaded leaves null
  // here, and the next Find returns that null without reading or logging.
  std::unique_ptr<AnimationClip>& slot = clips_[std::string(file)];
  const std::string path = PathOf(file);
  std::string text;
  if (path.empty()) {
    log_("animation clip \"" + std::string(file) +
         "\": not a clip name (no '..', '\\' or leading '/')");
  } else if (!ReadWholeFile(path, text)) {
    log_(path + ": cannot read the animation clip");
  } else {
    try {
      slot = std::make_unique<AnimationClip>(ParseClip(text, path, std::string(file)));
    } catch (const SceneError& e) {
      log_(e.what());
    }
  }
  return slot.get();
}

}  // namespace bg
