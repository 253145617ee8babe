// Device options for tests: headless, and the log collected into `log` instead of stderr.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/device/desktop_device.h"

namespace bg::test {

inline DesktopDevice::Options QuietDevice(std::vector<std::string>& log) {
  DesktopDevice::Options o;
  o.headless = true;
  o.logToStderr = false;
  o.onLogLine = [&log](std::string_view line) { log.emplace_back(line); };
  return o;
}

}  // namespace bg::test
