// Scene and template files through the real loader and every real component type. The input is
// a scene file, optionally followed by a NUL byte and a template file named "fuzz" that the
// scene can use ({"template": "fuzz"}).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/type_registry.h"
#include "engine/core/engine_internals.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/engine.h"

namespace {

std::string MakeContentFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string folder =
      std::string(base && *base ? base : "/tmp") + "/bg-fuzz-" + std::to_string(getpid());
  std::filesystem::create_directories(folder + "/scenes");
  std::filesystem::create_directories(folder + "/templates");
  return folder;
}

void Write(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<long>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string content = [] {
    bg::RegisterAllTypes();
    return MakeContentFolder();
  }();
  static bg::Engine engine;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find('\0');
  Write(content + "/scenes/Fuzz.json", input.substr(0, split));
  std::string templatePath = content + "/templates/fuzz.json";
  if (split == std::string_view::npos) {
    std::filesystem::remove(templatePath);
  } else {
    Write(templatePath, input.substr(split + 1));
  }
  // A fresh source each time: it keeps template files it has read.
  bg::JsonSceneSource source(content);
  bg::Scene scene(engine, "Fuzz", -1);
  std::string error;
  // As the engine loads: no callbacks while building, so nothing of the scene goes live.
  bg::EngineInternals& internals = bg::EngineInternals::Of(engine);
  internals.BeginBuild();
  source.Load("Fuzz", scene, error);
  internals.EndBuild();
  return 0;
}
