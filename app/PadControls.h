#pragma once
// Gamepads as keys: a pad press becomes the key press it stands for, through the form's own key
// handlers, so races read the same key flags (and replay the same way) whatever the player holds,
// and the menus' keyboard highlight serves the pad too. What a button means depends on where the
// player is: in a race A accelerates; in the menus it presses the highlighted button.

#include "platform/Backend.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace app {

class TPadControls {
 public:
  enum class TMode : uint8_t {
    Race,  // driving (and the pause and wreck over it): the truck's controls
    Menu,  // every other screen: highlight, press, back
  };

  // A stick counts as pushed past half way and as let go again below a quarter, so a stick resting
  // off-centre or wavering at the edge neither drives nor repeats. Triggers the same, from 0.
  static constexpr int kStickPress = 16384;
  static constexpr int kStickRelease = 8192;
  static constexpr int kTriggerPress = 16384;
  static constexpr int kTriggerRelease = 8192;

  // Where presses go (virtual-key codes): the form's key handlers.
  std::function<void(int key)> OnKeyDown;
  std::function<void(int key)> OnKeyUp;

  // Takes one pad event. A removed pad lets go of everything it held.
  void HandleEvent(const platform::Event& event, TMode mode);
  // Pads that have sent something and not been removed since.
  int ConnectedPads() const { return static_cast<int>(pads_.size()); }
  // Keys held down by pads now.
  bool Holds(int key) const;
  // Sets the flag of every key a pad holds, once a frame. The race takes a release together with the
  // key's down flag, so a press that came before the race saw the release (a quick let-go and
  // press again, or both during a spin) would be lost; a held key's auto-repeat sets it again, and
  // a held pad button does the same here.
  void KeepHeldKeysDown(std::array<bool, platform::vk::kKeyCount>& keysDown) const;

  // What a button / a stick or trigger direction stands for in a mode; 0 for nothing.
  enum class TDirection : uint8_t {
    LeftStickLeft,
    LeftStickRight,
    LeftStickUp,
    LeftStickDown,
    LeftTrigger,
    RightTrigger
  };
  static int KeyForButton(platform::PadButton button, TMode mode);
  static int KeyForDirection(TDirection direction, TMode mode);

 private:
  static constexpr int kDirectionCount = 6;
  static constexpr int kSourceCount = platform::kPadButtonCount + kDirectionCount;
  // Per source (each button, each stick direction and trigger): the key it pressed when it went
  // down (0: none in that mode), or nothing while it is up. A source lets go of the key it took, even
  // when the screen, and so the meaning of the button, has changed meanwhile.
  using TSources = std::array<std::optional<int>, kSourceCount>;

  void Press(TSources& sources, int source, int key);
  void Release(TSources& sources, int source);
  void Axis(TSources& sources, platform::PadAxis axis, int value, TMode mode);
  // One direction of an axis: held or not after a new value with the press and release thresholds.
  void Direction(TSources& sources, TDirection direction, int amount, int press, int release, TMode mode);

  std::map<int, TSources> pads_;
  // How many pad sources hold each key: the key goes up when the last lets go (the stick and the
  // D-pad both steering left, two pads at once).
  std::array<int, platform::vk::kKeyCount> holds_{};
};

}  // namespace app
