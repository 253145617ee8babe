/*
 * Builds a one-line description of a component and sends problem messages, prefixed with it, to
 * the log.
 */
#include "engine/ui/ui_log.h"

#include <cstdio>
#include <string>

#include "platform/device.h"
#include "platform/engine.h"

namespace bg {

std::string DescribeUiComponent(const Component& c) {
  // An empty type name falls back to a plain word, giving "component on 'Menu/Play'".
  const std::string_view type = c.typeName().empty() ? "component" : c.typeName();
  return std::string(type) + " on '" + c.object().path() + "'";
}

void LogUiProblem(const Component& where, std::string_view message) {
  std::string line = DescribeUiComponent(where) + ": ";
  line += message;
  if (Device* device = where.engine().services().device) {
    device->Log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

}  // namespace bg
