#pragma once
// A driver's controls from the keyboard: which keys stand for each control, the race's input
// filled from the form's key flags before the race's objects update, and the releases the race
// took cleared from those flags afterwards (a key let go counts once).

#include "race/Race.h"

#include <array>
#include <cstddef>

namespace app {

// Up to two keys per control; 0 is no key.
struct TKeyBindings {
  static constexpr size_t kKeysPerControl = 2;
  std::array<std::array<int, kKeysPerControl>, game::kControlCount> Keys{};

  // The first player's keys: the arrows, Space or Ctrl for the handbrake, H for the horn.
  static TKeyBindings FirstPlayer();
};

using TKeyFlags = std::array<bool, 256>;

// The controls held and let go, from the keys bound to them; nothing is taken yet.
game::TDriverInput FillDriverInput(const TKeyBindings& keys, const TKeyFlags& down,
                                   const TKeyFlags& released);
// For every control the race took a release of, its keys that were let go read as up and
// unreleased again.
void TakeBackDriverInput(const game::TDriverInput& input, const TKeyBindings& keys, TKeyFlags& down,
                         TKeyFlags& released);

}  // namespace app
