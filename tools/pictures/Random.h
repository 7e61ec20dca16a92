#pragma once
// A small seeded generator for the picture tool. Every picture seeds its own generator from its
// name, so changing one picture never changes the speckles of another, and every run is identical.

#include <cstdint>
#include <string_view>

namespace pictures {

class TRandom {
 public:
  explicit TRandom(uint64_t seed) : state_(seed) {}
  explicit TRandom(std::string_view name) : state_(Hash(name)) {}

  // splitmix64: tiny, fast and well spread, which is all speckles and jitter need.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double low, double high) { return low + (high - low) * Unit(); }
  // Uniform integer 0 .. n - 1 (n > 0).
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

  static uint64_t Hash(std::string_view text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char c : text) {
      h ^= static_cast<uint8_t>(c);
      h *= 1099511628211ull;
    }
    return h;
  }

 private:
  uint64_t state_;
};

}  // namespace pictures
