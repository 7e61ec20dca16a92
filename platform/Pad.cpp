/*
 * Translates pad buttons and axes to their script names and back. Two name tables, indexed by enum
 * value, serve both directions: the name functions index them, and the parse functions search them
 * through Find and turn the position found into the enum value.
 */
#include "platform/Pad.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {
namespace {

// The order must match PadButton: "back" is at index 4, the value of PadButton::Back. A swapped
// pair would still compile but name the wrong buttons, and a missing entry would leave a null
// pointer at the end.
constexpr std::array<const char*, kPadButtonCount> kButtonNames = {"a",
                                                                   "b",
                                                                   "x",
                                                                   "y",
                                                                   "back",
                                                                   "guide",
                                                                   "start",
                                                                   "leftstick",
                                                                   "rightstick",
                                                                   "leftshoulder",
                                                                   "rightshoulder",
                                                                   "dpup",
                                                                   "dpdown",
                                                                   "dpleft",
                                                                   "dpright"};
// In the order of PadAxis, for the same reason, and in lower case because Find lowers the name it
// looks for.
constexpr std::array<const char*, kPadAxisCount> kAxisNames = {"leftx",  "lefty",       "rightx",
                                                               "righty", "lefttrigger", "righttrigger"};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The index of the match becomes the enum value. When nothing matches, out is left untouched.
template <typename Enum, size_t N>
bool Find(const std::array<const char*, N>& names, const std::string& name, Enum& out) {
  const std::string l = Lower(name);
  for (size_t i = 0; i < N; ++i) {
    if (l == names[i]) {
      out = static_cast<Enum>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

const char* PadButtonName(PadButton button) {
  const auto i = static_cast<size_t>(button);
  // Count and values beyond it get an empty name instead of reading past the table.
  return i < kButtonNames.size() ? kButtonNames[i] : "";
}

const char* PadAxisName(PadAxis axis) {
  const auto i = static_cast<size_t>(axis);
  return i < kAxisNames.size() ? kAxisNames[i] : "";
}

bool ParsePadButton(const std::string& name, PadButton& button) {
  // "select" is what many pads print on the back button.
  if (Lower(name) == "select") {
    // This alias works only in parsing; PadButtonName still gives "back" for the button.
    button = PadButton::Back;
    return true;
  }
  return Find(kButtonNames, name, button);
}

bool ParsePadAxis(const std::string& name, PadAxis& axis) {
  return Find(kAxisNames, name, axis);
}

}  // namespace platform
