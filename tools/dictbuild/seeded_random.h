#pragma once
// Deterministic pseudo-random numbers for the builder.
//
// Every sample draws from its own generator, seeded from the run seed and the
// sample's identity (font, code, variant), so the output does not depend on
// which thread renders what or in which order. The standard distributions are
// not used: their results may differ between library versions.

#include <cstdint>
#include <string_view>

namespace quvel::dictbuild {

// Mixes a 64-bit value (splitmix64 finaliser).
constexpr std::uint64_t mixBits(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Combines a seed with one more identifying value.
constexpr std::uint64_t seedCombine(std::uint64_t seed, std::uint64_t value) { return mixBits(seed ^ mixBits(value)); }

// FNV-1a of a text, for seeding from names.
constexpr std::uint64_t hashText(std::string_view s) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  return h;
}

// xoshiro256** generator.
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) {
    for (auto& s : state_) {
      seed = mixBits(seed);
      s = seed;
    }
  }

  std::uint64_t next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }

  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Uniform in [lo, hi).
  double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  // Uniform integer in [0, n); n > 0.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>((next() >> 32) * n >> 32); }
  // True with probability p.
  bool chance(double p) { return uniform() < p; }

 private:
  static constexpr std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t state_[4];
};

}  // namespace quvel::dictbuild
