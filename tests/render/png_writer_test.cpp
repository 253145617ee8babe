#include "engine/render/png_writer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bg {
namespace {

// A frame as GL reads it: rows bottom up, alpha present. Each pixel names its own place, and
// equal rows repeat, so a wrong flip, channel order or filter shows as a wrong value.
TEST(PngWriter, FramesDecodeTopDownAsRgbWithEveryPixelInPlace) {
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{1, 1}, Size{3, 2}, Size{17, 9}, Size{640, 3}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::vector<uint8_t> rgba;
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        const int flat = x % 5 == 0;  // stretches that match the row above
        rgba.insert(rgba.end(), {static_cast<uint8_t>(flat ? 7 : x * 13),
                                 static_cast<uint8_t>(flat ? 7 : y * 29),
                                 static_cast<uint8_t>(flat ? 7 : 255 - x), 0});
      }
    }
    std::string png;
    ASSERT_TRUE(EncodeFramePng(rgba.data(), size.width, size.height, png));
    int w = 0, h = 0, channels = 0;
    unsigned char* decoded =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                              static_cast<int>(png.size()), &w, &h, &channels, 0);
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, size.width);
    EXPECT_EQ(h, size.height);
    EXPECT_EQ(channels, 3);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* want = &rgba[static_cast<std::size_t>((h - 1 - y) * w + x) * 4];
        const unsigned char* got = &decoded[static_cast<std::size_t>(y * w + x) * 3];
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(got[c], want[c]) << "pixel " << x << "," << y << " channel " << c;
      }
    }
    stbi_image_free(decoded);
  }
}

TEST(PngWriter, RefusesAnEmptyFrame) {
  std::string png;
  EXPECT_FALSE(EncodeFramePng(nullptr, 0, 4, png));
  EXPECT_TRUE(png.empty());
}

}  // namespace
}  // namespace bg
