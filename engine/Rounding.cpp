/*
 * Turns doubles into 32-bit integers by two rules that differ at ties: one shifts by a half and
 * cuts off the fraction, the other leaves ties to the floating-point rounding mode. Both deal with
 * NaN first and compare with the int32_t limits while still in double, because converting an
 * out-of-range double to an integer is undefined behaviour.
 */
#include "engine/Rounding.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr double kQuantum = 10000.0;
constexpr double kHalf = 0.5;
}  // namespace

int32_t EngineRound(double value) {
  if (std::isnan(value)) return 0;
  // The half moves the value away from zero, so that cutting off the fraction rounds it: 2.49996
  // becomes 2.99996, is quantised to 3.0 and gives 3, while 2.4999 becomes 2.9999 and gives 2.
  const double shifted = value >= 0 ? value + kHalf : value - kHalf;
  // nearbyint follows the current rounding mode, which is round-to-nearest-even.
  const double quantised = std::nearbyint(shifted * kQuantum) / kQuantum;
  const double truncated = std::trunc(quantised);
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  if (truncated >= kMax) return std::numeric_limits<int32_t>::max();
  if (truncated <= kMin) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(truncated);
}

int32_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // nearbyint follows the current rounding mode, which is round-to-nearest-even.
  const double r = std::nearbyint(value);
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

}  // namespace engine
