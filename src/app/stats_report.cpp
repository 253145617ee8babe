/*
 * Builds the report line by line in one fixed buffer, taking the phases from a table that pairs
 * each printed name with its timer phase. The heading and the rows use the same column widths, so
 * a change to one format string needs the same change in the others.
 */
#include "app/stats_report.h"

#include <algorithm>
#include <cstdio>

namespace bg {
namespace {

struct PhaseRow {
  const char* name;
  FramePhase phase;
};
// Rows print in this order.
constexpr PhaseRow kRows[] = {{"frame", FramePhase::Whole},
                              {"physics", FramePhase::Physics},
                              {"components", FramePhase::Components},
                              {"animation", FramePhase::Animation},
                              {"rendering", FramePhase::Rendering}};

}  // namespace

std::string FormatFrameStats(const FrameTimer& timer, bool rendered, long peakKilobytes) {
  std::string text;
  char line[160];
  // A run longer than kCapacity reports its full frame count, but its percentiles cover only the
  // last kCapacity frames.
  const auto kept = std::min<std::uint64_t>(timer.framesTimed(), FrameTimer::kCapacity);
  std::snprintf(line, sizeof line, "stats: %llu frames, percentiles over the last %llu\n",
                static_cast<unsigned long long>(timer.framesTimed()),
                static_cast<unsigned long long>(kept));
  text += line;
  std::snprintf(line, sizeof line, "stats: %-10s %9s %9s %9s  (ms)\n", "phase", "median", "p95",
                "p99");
  text += line;
  for (const PhaseRow& row : kRows) {
    if (row.phase == FramePhase::Rendering && !rendered) {
      std::snprintf(line, sizeof line,
                    "stats: %-10s not rendered (headless without --screenshot)\n", row.name);
    } else {
      const PhasePercentiles p = timer.Percentiles(row.phase);
      std::snprintf(line, sizeof line, "stats: %-10s %9.3f %9.3f %9.3f\n", row.name, p.median,
                    p.p95, p.p99);
    }
    text += line;
  }
  // The argument is in kilobytes: 204800 prints as 200.0 MB.
  std::snprintf(line, sizeof line, "stats: peak memory %.1f MB (VmHWM)\n",
                static_cast<double>(peakKilobytes) / 1024.0);
  text += line;
  return text;
}

}  // namespace bg
