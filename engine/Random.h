#pragma once
// The game's one pseudo-random generator: uniform integers 0..n-1, seeded once at start-up.

#include <cstdint>

namespace engine {

// Seeds the generator (start-up seeds it from the clock; tests and the headless runner fix it).
void RandSeed(uint64_t seed);
// The generator's whole state, to take up a sequence again where it stood (recorded races).
uint64_t RandState();
void SetRandState(uint64_t state);
// Seeds from the high-resolution clock.
void Randomize();
// Uniform integer in 0..n-1; 0 when n <= 0.
int32_t Random(int32_t n);
// Uniform float in [0, 1).
double RandomFloat();

}  // namespace engine
