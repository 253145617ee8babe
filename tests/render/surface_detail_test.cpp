#include "engine/render/surface_detail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace bg::test {
namespace {

constexpr int kSize = kSurfaceDetailSize;

double MeanStep(const std::vector<uint8_t>& t, int dx, int dy, bool acrossTheSeam) {
  double sum = 0;
  int count = 0;
  for (int i = 0; i < kSize; ++i) {
    const int x = dx ? (acrossTheSeam ? kSize - 1 : kSize / 2) : i;
    const int y = dy ? (acrossTheSeam ? kSize - 1 : kSize / 2) : i;
    const int nx = (x + dx) % kSize, ny = (y + dy) % kSize;
    sum += std::abs(t[static_cast<std::size_t>(y * kSize + x)] -
                    t[static_cast<std::size_t>(ny * kSize + nx)]);
    ++count;
  }
  return sum / count;
}

// Every surface keeps its material's brightness on average and comes out the same each run; the
// noisy ones (grass, asphalt, dirt) repeat without a visible seam: the step across the tile's
// edge is no larger than one inside it. (Slabs, planks and bricks put their joints there.)
TEST(SurfaceDetail, KeepsTheMeanTilesWithoutASeamAndRepeats) {
  const std::vector<uint8_t> plain = SurfaceDetailTexels(SurfaceDetail::Plain);
  for (uint8_t v : plain)
    ASSERT_EQ(v, 128) << "plain leaves the colour exactly as it is";
  for (int k = 1; k < kSurfaceDetailLayers; ++k) {
    const auto kind = static_cast<SurfaceDetail>(k);
    const std::vector<uint8_t> t = SurfaceDetailTexels(kind);
    ASSERT_EQ(t.size(), static_cast<std::size_t>(kSize * kSize));
    double mean = 0;
    for (uint8_t v : t)
      mean += v;
    mean /= static_cast<double>(t.size());
    EXPECT_NEAR(mean, 128, 16) << "surface " << k;
    const bool noisy = kind == SurfaceDetail::Grass || kind == SurfaceDetail::Asphalt ||
                       kind == SurfaceDetail::Dirt;
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
      if (!noisy) break;
      EXPECT_LE(MeanStep(t, dx, dy, true), MeanStep(t, dx, dy, false) * 1.5 + 4)
          << "surface " << k << " along " << (dx ? "u" : "v");
    }
    EXPECT_EQ(SurfaceDetailTexels(kind), t) << "surface " << k;
    EXPECT_GT(DefaultDetailScale(kind), 0) << "surface " << k;
  }
}

}  // namespace
}  // namespace bg::test
