// The --stats report: frame-time percentiles per phase and the peak memory, a few lines for
// stdout at the end of a run.
#pragma once

#include <string>

#include "engine/core/frame_timer.h"

namespace bg {

// `rendered` false: the run drew nothing (headless without screenshots), said so on its line.
std::string FormatFrameStats(const FrameTimer& timer, bool rendered, long peakKilobytes);

}  // namespace bg
