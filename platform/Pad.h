#pragma once
// Gamepads as the game sees them: the buttons and axes of the usual two-stick layout (A at the
// bottom of the right-hand group, B to its right), whatever pad and driver lie beneath. The real
// backend takes them from SDL's game-controller mappings; scripted runs name them in words.

#include <cstdint>
#include <string>

namespace platform {

enum class PadButton : uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count,
};

enum class PadAxis : uint8_t {
  LeftX,  // sticks: -32768 (left, up) .. 32767 (right, down)
  LeftY,
  RightX,
  RightY,
  TriggerLeft,  // triggers: 0 (let go) .. 32767 (pulled all the way)
  TriggerRight,
  Count,
};

constexpr int kPadAxisMin = -32768;
constexpr int kPadAxisMax = 32767;
constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);
constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);

// Names as scripts write them ("a", "start", "dpleft"; "leftx", "righttrigger"), case ignored.
const char* PadButtonName(PadButton button);
const char* PadAxisName(PadAxis axis);
// False for a name that is none of them.
bool ParsePadButton(const std::string& name, PadButton& button);
bool ParsePadAxis(const std::string& name, PadAxis& axis);

}  // namespace platform
