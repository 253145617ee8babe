// make_icons SOURCE.png OUTDIR SIZE...: the desktop icons from one square render of the game.
// Each size is scaled down from the render (in linear light, so thin tubes stay visible) and
// cut to a rounded square with a soft edge; written as OUTDIR/<S>x<S>/apps/bikegame.png, the
// hicolor theme's layout.
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Fraction of the pixel (x, y) of an s x s icon inside the rounded square, from 4 x 4 samples.
float Coverage(int x, int y, int s) {
  const float margin = static_cast<float>(s) / 32;
  const float radius = static_cast<float>(s) * 0.2f;
  const float lo = margin + radius, hi = static_cast<float>(s) - margin - radius;
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4;
      const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4;
      const float dx = std::max({lo - px, 0.0f, px - hi});
      const float dy = std::max({lo - py, 0.0f, py - hi});
      if (dx * dx + dy * dy <= radius * radius) ++inside;
    }
  }
  return static_cast<float>(inside) / 16;
}

bool WriteIcon(const unsigned char* rgb, int n, int s, const std::filesystem::path& out) {
  std::vector<unsigned char> scaled(static_cast<std::size_t>(s) * s * 3);
  if (!stbir_resize_uint8_srgb(rgb, n, n, 0, scaled.data(), s, s, 0, 3, STBIR_ALPHA_CHANNEL_NONE,
                               0))
    return false;
  std::vector<unsigned char> rgba(static_cast<std::size_t>(s) * s * 4);
  for (int y = 0; y < s; ++y) {
    for (int x = 0; x < s; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * s + x;
      std::copy_n(&scaled[i * 3], 3, &rgba[i * 4]);
      rgba[i * 4 + 3] = static_cast<unsigned char>(std::lround(Coverage(x, y, s) * 255));
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(out.parent_path(), ec);
  return stbi_write_png(out.c_str(), s, s, 4, rgba.data(), s * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_icons SOURCE.png OUTDIR SIZE...\n");
    return 2;
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* rgb = stbi_load(argv[1], &w, &h, &channels, 3);
  if (!rgb || w != h) {
    std::fprintf(stderr, "make_icons: %s: %s\n", argv[1], rgb ? "not square" : "cannot read");
    stbi_image_free(rgb);
    return 1;
  }
  int status = 0;
  for (int i = 3; i < argc; ++i) {
    const std::string text = argv[i];
    int s = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), s);
    const std::string name = text + "x" + text;
    if (ec != std::errc() || end != text.data() + text.size() || s < 1 || s > w ||
        !WriteIcon(rgb, w, s, std::filesystem::path(argv[2]) / name / "apps" / "bikegame.png")) {
      std::fprintf(stderr, "make_icons: size %s: could not write the icon\n", argv[i]);
      status = 1;
    }
  }
  stbi_image_free(rgb);
  return status;
}
