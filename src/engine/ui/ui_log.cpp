#include "engine/ui/ui_log.h"

#include <cstdio>
#include <string>

#include "platform/device.h"
#include "platform/engine.h"

namespace bg {

void LogUiProblem(const Component& where, std::string_view message) {
  std::string line = std::string(where.typeName()) + " on '" + where.object().path() + "': ";
  line += message;
  if (Device* device = where.engine().services().device) {
    device->Log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

}  // namespace bg
