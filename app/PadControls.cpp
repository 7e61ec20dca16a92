/*
 * Turns pad events into key presses and releases, handed on through OnKeyDown and OnKeyUp.
 * HandleEvent finds the pad's slots, and a button, stick direction or trigger becomes a source
 * with one slot that remembers the key it took. Press and Release change that slot together with
 * holds_, the count per key shared by all pads, and the callbacks run only when a count leaves
 * zero or comes back to it. KeepHeldKeysDown reads the same counts, so slots and counts must
 * change together.
 */
#include "app/PadControls.h"

namespace app {

namespace {

using platform::PadAxis;
using platform::PadButton;
namespace vk = platform::vk;

constexpr int kKeyH = 'H';
constexpr int kKeyP = 'P';

}  // namespace

int TPadControls::KeyForButton(PadButton button, TMode mode) {
  const bool race = mode == TMode::Race;
  switch (button) {
    case PadButton::A:
      return race ? vk::kUp : vk::kReturn;
    case PadButton::B:
      return race ? vk::kDown : vk::kEscape;
    case PadButton::X:
      return race ? vk::kSpace : 0;  // the handbrake
    case PadButton::Y:
      return race ? kKeyH : 0;  // the horn
    case PadButton::Start:
      return race ? kKeyP : vk::kReturn;
    case PadButton::Back:
      return vk::kEscape;  // the in-race menu; back in the menus
    case PadButton::DPadUp:
      return vk::kUp;
    case PadButton::DPadDown:
      return vk::kDown;
    case PadButton::DPadLeft:
      return vk::kLeft;
    case PadButton::DPadRight:
      return vk::kRight;
    default:
      return 0;
  }
}

int TPadControls::KeyForDirection(TDirection direction, TMode mode) {
  const bool race = mode == TMode::Race;
  switch (direction) {
    case TDirection::LeftStickLeft:
      return vk::kLeft;
    case TDirection::LeftStickRight:
      return vk::kRight;
    // Up and down on the stick would speed the truck up by accident: in a race they do nothing.
    case TDirection::LeftStickUp:
      return race ? 0 : vk::kUp;
    case TDirection::LeftStickDown:
      return race ? 0 : vk::kDown;
    case TDirection::RightTrigger:
      return race ? vk::kUp : 0;
    case TDirection::LeftTrigger:
      return race ? vk::kDown : 0;
  }
  return 0;
}

// The range is tested before the index is used, so 0 (no key) and codes outside the table simply
// read as not held.
bool TPadControls::Holds(int key) const {
  return key > 0 && key < vk::kKeyCount && holds_[static_cast<size_t>(key)] > 0;
}

// Starts at 1 because 0 stands for no key. Flags are only set here, not cleared, so keys held on
// the keyboard keep theirs.
void TPadControls::KeepHeldKeysDown(std::array<bool, platform::vk::kKeyCount>& keysDown) const {
  for (size_t key = 1; key < keysDown.size(); ++key) {
    if (holds_[key] > 0) keysDown[key] = true;
  }
}

// A second press of a held source is ignored, otherwise one release could not bring the count back
// to zero. The slot is filled even with key 0, so a button pressed where it means nothing stays
// without a key until it is let go, even if the mode changes.
void TPadControls::Press(TSources& sources, int source, int key) {
  auto& held = sources[static_cast<size_t>(source)];
  if (held) return;
  held = key;
  if (key <= 0 || key >= vk::kKeyCount) return;
  // With the D-pad and the stick both left, the count goes 0 to 1 and reports the key, then 1 to 2
  // in silence.
  if (holds_[static_cast<size_t>(key)]++ == 0 && OnKeyDown) OnKeyDown(key);
}

// Takes the key from the slot, not from the present mode: A pressed in a race and let go in a menu
// still lifts Up, not Return.
void TPadControls::Release(TSources& sources, int source) {
  auto& held = sources[static_cast<size_t>(source)];
  if (!held) return;
  const int key = *held;
  held.reset();
  if (key <= 0 || key >= vk::kKeyCount) return;
  if (--holds_[static_cast<size_t>(key)] == 0 && OnKeyUp) OnKeyUp(key);
}

void TPadControls::Direction(TSources& sources, TDirection direction, int amount, int press, int release,
                             TMode mode) {
  // Directions sit behind the buttons in the slot array, so LeftStickUp has the index
  // kPadButtonCount + 2.
  const int source = platform::kPadButtonCount + static_cast<int>(direction);
  const bool held = sources[static_cast<size_t>(source)].has_value();
  // Between the two thresholds nothing changes: 16384 presses, 10000 or 8192 then keeps the key,
  // 8191 lets it go.
  if (!held && amount >= press) {
    Press(sources, source, KeyForDirection(direction, mode));
  } else if (held && amount < release) {
    Release(sources, source);
  }
}

void TPadControls::Axis(TSources& sources, PadAxis axis, int value, TMode mode) {
  // Widened first: -(-32768) does not fit a short, and a stick's far end may be either value.
  const long v = value;
  // Both directions see every value, with opposite signs, so a jump from -20000 to 20000 lets go
  // of the negative side and presses the positive one in the same call.
  auto stick = [&](TDirection negative, TDirection positive) {
    Direction(sources, negative, static_cast<int>(-v), kStickPress, kStickRelease, mode);
    Direction(sources, positive, static_cast<int>(v), kStickPress, kStickRelease, mode);
  };
  switch (axis) {
    case PadAxis::LeftX:
      stick(TDirection::LeftStickLeft, TDirection::LeftStickRight);
      break;
    case PadAxis::LeftY:
      stick(TDirection::LeftStickUp, TDirection::LeftStickDown);
      break;
    case PadAxis::TriggerLeft:
      Direction(sources, TDirection::LeftTrigger, value, kTriggerPress, kTriggerRelease, mode);
      break;
    case PadAxis::TriggerRight:
      Direction(sources, TDirection::RightTrigger, value, kTriggerPress, kTriggerRelease, mode);
      break;
    default:
      break;  // the right stick has no use yet
  }
}

void TPadControls::HandleEvent(const platform::Event& event, TMode mode) {
  using Type = platform::Event::Type;
  switch (event.type) {
    case Type::PadAdded:
      // A pad already known keeps its slots, and with them the keys it holds.
      pads_.try_emplace(event.pad);
      break;
    case Type::PadRemoved: {
      const auto it = pads_.find(event.pad);
      if (it == pads_.end()) break;
      // Must run before the erase: holds_ outlives the pad's slots, and its keys would otherwise
      // stay counted as held.
      for (int source = 0; source < kSourceCount; ++source) Release(it->second, source);
      pads_.erase(it);
      break;
    }
    case Type::PadButtonDown:
    case Type::PadButtonUp: {
      const int source = static_cast<int>(event.padButton);
      if (source < 0 || source >= platform::kPadButtonCount) break;
      TSources& sources = pads_[event.pad];
      if (event.type == Type::PadButtonDown) {
        Press(sources, source, KeyForButton(event.padButton, mode));
      } else {
        Release(sources, source);
      }
      break;
    }
    case Type::PadAxisMotion:
      Axis(pads_[event.pad], event.padAxis, event.value, mode);
      break;
    default:
      break;
  }
}

}  // namespace app
