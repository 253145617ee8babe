/*
 * Computes a square detail tile by arithmetic alone. SurfaceDetailTexels walks the texels row by
 * row, hands each one's centre and position to the painter for the requested kind, and gets back
 * colour factors around 1. Those are weighted into one brightness, which Byte scales so that 1
 * becomes 128. The variation comes from Hash with fixed seeds, either raw for single-texel specks
 * or smoothed through Noise and Fractal for larger patches. No state is kept between texels, so a
 * painter must work out stones, planks or bricks from the position alone.
 */
#include "engine/render/surface_detail.h"

#include <algorithm>
#include <cmath>

namespace bg {
namespace {

constexpr float kTwoPi = 6.2831853f;

// Unsigned arithmetic makes the overflow wrap by definition, and equal inputs give equal results.
float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps 24 bits, which a float holds exactly, so the result is at least 0 and stays below 1.
  // Callers rely on that when they scale it to an index.
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0f;
}

// Value noise with `cells` lattice cells across the tile, wrapped so that the tile repeats.
float Noise(float u, float v, int cells, int seed) {
  const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  // Smoothstep: the slope is zero at the lattice points, so no creases show between cells. A
  // fraction of 0.25 becomes 0.0625 * 2.5 = 0.156.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  auto at = [&](int cx, int cy) {
    // C++ remainders keep the sign, hence the second one: with 4 cells, 4 maps to 0 and -1 maps to
    // 3. This is what makes opposite edges meet. `cells` must be above zero.
    return Hash(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed);
  };
  const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Octaves of noise from `cells` up, each twice as fine and half as strong; about 0..1.
float Fractal(float u, float v, int cells, int octaves, int seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Doubling a whole cell count keeps each octave wrapping at the tile's edge, and the shifted
    // seed stops the octaves from repeating one pattern.
    sum += Noise(u, v, cells << o, seed + o) * weight;
    total += weight;
    weight *= 0.5f;
  }
  // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875; dividing by that restores the full range. At
  // least one octave is needed, or this is 0 / 0.
  return sum / total;
}

struct Rgb {
  float r, g, b;
};
Rgb Grey(float m) {
  return {m, m, m};
}

// A tile is drawn from texel centres in [0, 1)^2; `x`, `y` are the texel's integer position.
struct Texel {
  float u, v;
  int x, y, size;
};

Rgb Grass(const Texel& t) {
  float m =
      1 + 0.24f * (Fractal(t.u, t.v, 4, 3, 11) - 0.5f) + 0.16f * (Noise(t.u, t.v, 64, 12) - 0.5f);
  // Hashed per texel without smoothing, so blades are single-texel specks: about 10% bright and 7%
  // dark.
  const float blade = Hash(t.x, t.y, 13);
  if (blade > 0.9f) return {m * 1.22f, m * 1.16f, m * 0.95f};  // sunlit blade tips
  if (blade < 0.07f) m *= 0.78f;                               // shade between blades
  return {m, m * 1.02f, m};
}

Rgb Asphalt(const Texel& t) {
  float m = 1 + 0.08f * (Fractal(t.u, t.v, 8, 2, 21) - 0.5f) + 0.16f * (Hash(t.x, t.y, 22) - 0.5f);
  // Halving the position gives 2 x 2 texels the same hash, so stones and pits are larger than the
  // grain above.
  const float stone = Hash(t.x / 2, t.y / 2, 23);
  if (stone > 0.965f) m += 0.35f;  // light aggregate
  if (stone < 0.02f) m -= 0.25f;   // pits
  return Grey(m);
}

Rgb Dirt(const Texel& t) {
  float m = 1 + 0.22f * (Fractal(t.u, t.v, 8, 3, 31) - 0.5f);
  // Pebbles: a few cells of a coarse grid hold a round stone, lighter or darker than the soil.
  constexpr int kCells = 28;
  const float cx = t.u * kCells, cy = t.v * kCells;
  const int ix = static_cast<int>(cx), iy = static_cast<int>(cy);
  if (Hash(ix, iy, 32) > 0.55f) {
    // The centre stays in the middle half of its cell, and the radius is 0.12 to 0.28 of a cell.
    const float px = static_cast<float>(ix) + 0.25f + 0.5f * Hash(ix, iy, 33);
    const float py = static_cast<float>(iy) + 0.25f + 0.5f * Hash(ix, iy, 34);
    const float r = 0.12f + 0.16f * Hash(ix, iy, 35);
    const float d = std::hypot(cx - px, cy - py) / r;
    // The tint fades to nothing at the rim: halfway out, d = 0.5 leaves 0.75 of it, so a light
    // stone adds 16.5%.
    if (d < 1) m *= 1 + (Hash(ix, iy, 36) > 0.5f ? 0.22f : -0.2f) * (1 - d * d);
  }
  const float warm = 0.06f * (Noise(t.u, t.v, 8, 37) - 0.5f);
  return {m * (1 + warm), m, m * (1 - warm)};
}

Rgb Concrete(const Texel& t) {
  float m = 1 + 0.07f * (Fractal(t.u, t.v, 6, 3, 41) - 0.5f) + 0.05f * (Hash(t.x, t.y, 42) - 0.5f) +
            0.05f * (Noise(t.u, t.v, 2, 43) - 0.5f);
  // A joint between slabs along the tile's edges.
  const int edge = std::min({t.x, t.y, t.size - 1 - t.x, t.size - 1 - t.y});
  if (edge == 0) m *= 0.72f;
  return Grey(m);
}

Rgb Wood(const Texel& t) {
  constexpr int kPlanks = 4;
  // 64 texels at size 256. A size below 4 would make this zero and the next line divide by it.
  const int plankTexels = t.size / kPlanks;
  const int plank = t.y / plankTexels;
  const int inPlank = t.y % plankTexels;
  if (inPlank == 0) return Grey(0.55f);  // the gap between planks
  // Every plank ends once, staggered: a dark joint across it.
  const int joint = static_cast<int>(Hash(plank, 0, 51) * static_cast<float>(t.size));
  if (t.x == joint) return Grey(0.62f);
  const float tone = 1 + 0.16f * (Hash(plank, 1, 52) - 0.5f);
  const float wobble = 3 * Noise(t.u, t.v, 4, 53);
  // Rings repeat every 9 texels, bent by up to three periods. The phase restarts with each plank,
  // where the gap line hides the break.
  const float grain = 0.07f * std::sin(kTwoPi * (static_cast<float>(inPlank) / 9 + wobble));
  // Stretching u by a whole number keeps the noise matching at the tile's edge.
  const float m = tone * (1 + grain + 0.05f * (Noise(t.u * 8, t.v, 16, 54) - 0.5f));
  return {m * 1.02f, m, m * 0.96f};
}

Rgb Brick(const Texel& t) {
  constexpr int kColumns = 4, kRows = 16;
  const int rowTexels = t.size / kRows, columnTexels = t.size / kColumns;
  const int row = t.y / rowTexels;
  const int shifted = t.x + (row % 2) * columnTexels / 2;  // each row laid half a brick over
  // The remainder joins a brick that crosses the edge: at size 256, x = 250 in an odd row shifts
  // to 282, column 4, which becomes column 0 and shares its tone.
  const int column = (shifted / columnTexels) % kColumns;
  if (t.y % rowTexels < 2 || shifted % columnTexels < 2) return {1.05f, 1.75f, 2.0f};  // mortar
  const float tone = 1 + 0.2f * (Hash(column, row, 61) - 0.5f);
  const float m = tone * (1 + 0.06f * (Hash(t.x, t.y, 62) - 0.5f));
  return Grey(m);
}

uint8_t Byte(float factor) {
  // The byte saturates just below a factor of 2: 0.5 gives 64, 2.0 gives 256 and is cut to 255.
  return static_cast<uint8_t>(std::clamp(std::lround(factor * 128), 0L, 255L));
}

}  // namespace

std::vector<uint8_t> SurfaceDetailTexels(SurfaceDetail kind, int size) {
  std::vector<uint8_t> texels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Texel t{(static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                    (static_cast<float>(y) + 0.5f) / static_cast<float>(size), x, y, size};
      Rgb c{1, 1, 1};
      switch (kind) {
        case SurfaceDetail::Plain:
          break;
        case SurfaceDetail::Grass:
          c = Grass(t);
          break;
        case SurfaceDetail::Asphalt:
          c = Asphalt(t);
          break;
        case SurfaceDetail::Dirt:
          c = Dirt(t);
          break;
        case SurfaceDetail::Concrete:
          c = Concrete(t);
          break;
        case SurfaceDetail::Wood:
          c = Wood(t);
          break;
        case SurfaceDetail::Brick:
          c = Brick(t);
          break;
      }
      // The weights sum to 1, so Plain comes out as 128. Mortar gives 0.315 + 1.0325 + 0.22 =
      // 1.5675, stored as 201.
      texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
             static_cast<std::size_t>(x)] = Byte(0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    }
  }
  return texels;
}

float DefaultDetailScale(SurfaceDetail kind) {
  switch (kind) {
    case SurfaceDetail::Plain:
      return 1;
    case SurfaceDetail::Grass:
    case SurfaceDetail::Dirt:
    case SurfaceDetail::Concrete:
      return 2;
    case SurfaceDetail::Asphalt:
      return 1;
    case SurfaceDetail::Wood:
      return 1.2f;  // four planks of 30 cm
    case SurfaceDetail::Brick:
      return 1;
  }
  return 1;
}

}  // namespace bg
