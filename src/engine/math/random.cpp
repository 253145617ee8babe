// Seeded random numbers declared in platform/math.h: xorshift128+, seeded through splitmix64.
#include <cmath>

#include "platform/math.h"

namespace bg {
namespace {

// Spreads any seed (0 included) over the state, which must never be all zero.
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(uint64_t seed) {
  state_[0] = SplitMix64(seed);
  state_[1] = SplitMix64(seed);
  if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

uint32_t Random::NextU32() {
  uint64_t s1 = state_[0];
  const uint64_t s0 = state_[1];
  state_[0] = s0;
  s1 ^= s1 << 23;
  state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  // The high bits of xorshift128+ are the strongest.
  return static_cast<uint32_t>((state_[1] + s0) >> 32);
}

float Random::Value() {
  // 24 bits fill a float's mantissa exactly, so 1 is never reached.
  return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float lo, float hi) {
  const float value = lo + (hi - lo) * Value();
  // lo + span * v can round up to hi for v just below 1.
  if (lo < hi && value >= hi) return std::nextafter(hi, lo);
  return value;
}

int Random::Range(int lo, int hiExclusive) {
  if (hiExclusive <= lo) return lo;
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
  // Multiply-shift maps 32 random bits onto [0, span) without a division.
  const auto offset = static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32);
  return static_cast<int>(lo + offset);
}

}  // namespace bg
