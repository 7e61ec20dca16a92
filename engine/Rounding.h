#pragma once
// The engine's rounding of sprite and draw positions. Game, text and GUI code round to nearest with
// ties to even instead; this rule is only for the engine.

#include <cstdint>

namespace engine {

// Rounds half away from zero after quantising to 1/10000, so that a value a hair below .5 (the
// residue of float arithmetic on positions) still rounds up: 2.5 -> 3, -2.5 -> -3, 2.49996 -> 3,
// 2.4999 -> 2. Values beyond the 32-bit range are clamped; NaN gives 0.
int32_t EngineRound(double value);

}  // namespace engine
