// 2D gradient noise declared in platform/math.h.
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/math.h"

namespace bg {
namespace {

using Permutation = std::array<uint8_t, 512>;

// A fixed shuffle of 0..255, built at compile time so that every run and build samples the same
// field; doubled so that corner hashes need no wrap-around.
constexpr Permutation MakePermutation() {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i)
    table[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  uint32_t state = 0x2545F491u;
  for (int i = 255; i > 0; --i) {
    state = state * 1664525u + 1013904223u;
    const auto j = static_cast<size_t>((state >> 8) % static_cast<uint32_t>(i + 1));
    const uint8_t swap = table[static_cast<size_t>(i)];
    table[static_cast<size_t>(i)] = table[j];
    table[j] = swap;
  }
  Permutation doubled{};
  for (size_t i = 0; i < 512; ++i)
    doubled[i] = table[i & 255];
  return doubled;
}

constexpr Permutation kPermutation = MakePermutation();

// Unit gradients in eight directions; the bound of the sum below rests on their unit length.
float GradientDot(uint8_t hash, float dx, float dy) {
  constexpr float d = 0.70710678f;
  switch (hash & 7) {
    case 0:
      return dx;
    case 1:
      return -dx;
    case 2:
      return dy;
    case 3:
      return -dy;
    case 4:
      return d * (dx + dy);
    case 5:
      return d * (dx - dy);
    case 6:
      return d * (-dx + dy);
    default:
      return d * (-dx - dy);
  }
}

// Quintic ease: zero first and second derivative at the cell edges, so the field is smooth.
float Fade(float t) {
  return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Lattice index in 0..255; fmod keeps huge coordinates out of integer overflow.
int LatticeIndex(float floored) {
  return static_cast<int>(std::fmod(floored, 256.0f)) & 255;
}

uint8_t CornerHash(int ix, int iy) {
  return kPermutation[static_cast<size_t>(kPermutation[static_cast<size_t>(ix)] + iy)];
}

}  // namespace

float PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const float x0 = std::floor(x), y0 = std::floor(y);
  const float fx = x - x0, fy = y - y0;
  const int ix = LatticeIndex(x0), iy = LatticeIndex(y0);
  const float n00 = GradientDot(CornerHash(ix, iy), fx, fy);
  const float n10 = GradientDot(CornerHash(ix + 1, iy), fx - 1.0f, fy);
  const float n01 = GradientDot(CornerHash(ix, iy + 1), fx, fy - 1.0f);
  const float n11 = GradientDot(CornerHash(ix + 1, iy + 1), fx - 1.0f, fy - 1.0f);
  const float u = Fade(fx), v = Fade(fy);
  const float raw = Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
  // With unit gradients |raw| <= sqrt(1/2); scale that onto [0, 1].
  return Clamp01(0.5f + raw * 0.70710678f);
}

}  // namespace bg
