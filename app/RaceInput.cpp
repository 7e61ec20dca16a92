/*
 * Turns key flags, indexed by key code, into a held and a let-go state for each control, then
 * clears what the race consumed. FillDriverInput comes first. Once the race has marked controls in
 * Taken, TakeBackDriverInput needs the same bindings and flags.
 */
#include "app/RaceInput.h"

#include "platform/Backend.h"

namespace app {

namespace {
constexpr int kKeyH = 'H';

// Refuses 0, the empty slot, and codes past the table: 255 is the last one accepted.
bool InRange(int key) {
  return key > 0 && key < static_cast<int>(TKeyFlags{}.size());
}
}  // namespace

TKeyBindings TKeyBindings::FirstPlayer() {
  namespace vk = platform::vk;
  using game::TControl;
  TKeyBindings b;
  const auto bind = [&b](TControl c, int first, int second = 0) {
    b.Keys[static_cast<size_t>(c)] = {first, second};
  };
  bind(TControl::Accelerate, vk::kUp);
  bind(TControl::Brake, vk::kDown);
  bind(TControl::Left, vk::kLeft);
  bind(TControl::Right, vk::kRight);
  bind(TControl::Handbrake, vk::kSpace, vk::kControl);
  bind(TControl::Horn, kKeyH);
  return b;
}

game::TDriverInput FillDriverInput(const TKeyBindings& keys, const TKeyFlags& down,
                                   const TKeyFlags& released) {
  game::TDriverInput input;
  for (size_t c = 0; c < keys.Keys.size(); ++c) {
    bool held = false;
    bool let = false;
    for (const int key : keys.Keys[c]) {
      if (!InRange(key)) continue;
      held = held || down[static_cast<size_t>(key)];
      let = let || released[static_cast<size_t>(key)];
    }
    input.Set(static_cast<game::TControl>(c), held, let);
  }
  return input;
}

void TakeBackDriverInput(const game::TDriverInput& input, const TKeyBindings& keys, TKeyFlags& down,
                         TKeyFlags& released) {
  for (size_t c = 0; c < keys.Keys.size(); ++c) {
    if ((input.Taken & game::TDriverInput::Bit(static_cast<game::TControl>(c))) == 0) continue;
    for (const int key : keys.Keys[c]) {
      // Only a key that was itself let go is cleared: if Space is released while Ctrl stays down,
      // the next fill still reads the handbrake as held.
      if (!InRange(key) || !released[static_cast<size_t>(key)]) continue;
      released[static_cast<size_t>(key)] = false;
      down[static_cast<size_t>(key)] = false;
    }
  }
}

}  // namespace app
