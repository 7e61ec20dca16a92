#include "engine/Random.h"

#include <chrono>

namespace engine {
namespace {

// PCG-style 64-bit LCG with an output permutation: cheap, portable and identical on every machine,
// which the determinism of replays depends on.
uint64_t g_state = 0x853C49E6748FEA9BULL;

uint32_t Next() {
  const uint64_t old = g_state;
  g_state = old * 6364136223846793005ULL + 1442695040888963407ULL;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace

void RandSeed(uint64_t seed) {
  g_state = 0;
  Next();
  g_state += seed;
  Next();
}

uint64_t RandState() {
  return g_state;
}

void SetRandState(uint64_t state) {
  g_state = state;
}

void Randomize() {
  RandSeed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(Next()) * static_cast<uint32_t>(n)) >> 32);
}

double RandomFloat() {
  return Next() / 4294967296.0;
}

}  // namespace engine
