// --watch expressions against every real component type; one that parses is evaluated as a trace
// line on an empty scene (every subject missing: null).
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/trace.h"
#include "app/type_registry.h"
#include "engine/core/engine_internals.h"
#include "platform/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static bg::Engine& engine = []() -> bg::Engine& {
    bg::RegisterAllTypes();
    static bg::Engine e;
    bg::EngineInternals::Of(e).NewEmptyScene("Fuzz");
    return e;
  }();
  bg::Watch watch;
  std::string error;
  if (!bg::ParseWatch(std::string(reinterpret_cast<const char*>(data), size), watch, error))
    return 0;
  bg::TraceWriter::Line(engine, {watch});
  return 0;
}
