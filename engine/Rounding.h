#pragma once
// The two roundings: the engine's of sprite and draw positions, and the one of game, text and GUI
// arithmetic, to nearest with ties to even.

#include <cstdint>

namespace engine {

// Rounds half away from zero after quantising to 1/10000, so that a value a hair below .5 (the
// residue of float arithmetic on positions) still rounds up: 2.5 -> 3, -2.5 -> -3, 2.49996 -> 3,
// 2.4999 -> 2. Values beyond the 32-bit range are clamped; NaN gives 0.
int32_t EngineRound(double value);

// The rounding of the game, text and GUI arithmetic: to the nearest integer, ties to the even one
// (2.5 -> 2, 7.5 -> 8). Values beyond the 32-bit range saturate; NaN gives 0.
int32_t RoundHalfEven(double value);

}  // namespace engine
