#pragma once
// A driving aid for headless tests: it drives the player's truck the way a person would, by
// pressing and releasing keys through the form's key events, steering toward the road's
// checkpoints ahead and easing off the throttle where the road bends. Tests use it to drive whole
// races; it is not part of the game.

#include <array>
#include <cstdint>

namespace app {
class TForm1;
}

namespace test_support {

// Starts a career as the truck screen's game start does: the race pictures loaded once, the
// career's first values, the race entered (the current screen left first).
void StartCareer(app::TForm1& form);

class Autopilot {
 public:
  explicit Autopilot(app::TForm1& form) : form_(form) {}

  // Sets the keys for the coming frame from the race as it stands now; outside the race state it
  // lets go of every key. Call once before each frame.
  void Step();
  // Lets go of every key it holds.
  void ReleaseAll();

  // How far ahead (pixels up the road) the aim point lies.
  double LookAhead = 260;
  // Heading errors (degrees) under which the truck runs straight, and above which it lifts off.
  double SteerDeadband = 2;
  double LiftOffError = 25;
  // Above this speed a large heading error brakes instead of only lifting off.
  double BrakeSpeed = 7;

 private:
  void Hold(int key, bool down);

  app::TForm1& form_;
};

}  // namespace test_support
