#pragma once
// A driving aid for headless tests: it drives the player's truck the way a person would, by
// pressing and releasing keys through the form's key events. It steers for a point a little way up
// the road's centre line (through the checkpoints), brakes when the road ahead turns away from where
// the truck points, much as the opponents do, and passes hazards to the side. Tests use it to drive
// whole races; it is not part of the game.

#include "platform/Backend.h"
#include "world/Geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace app {
class TForm1;
}
namespace game {
enum class TBonusKind : uint32_t;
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

  // Where its presses go instead of the form's key events (a gamepad, say): called once when a key
  // is to go down and once when it is to come up.
  std::function<void(int key, bool down)> Output;

  // How far ahead along the road's centre line (pixels) the truck aims, and where it looks for
  // bends to brake for.
  double LookAhead = 300;
  double BrakeLookAhead = 700;
  // A bend ahead turning more than this (degrees) from where the truck points: slow down.
  double BendAhead = 20;
  // Heading error (degrees) under which the truck runs straight.
  double SteerDeadband = 1;
  // Off course by more than this many degrees, the truck brakes down to CorneringSpeed.
  double OnCourse = 10;
  double CorneringSpeed = 5;
  // Below this speed it always accelerates (it cannot steer standing); above the top speed (a
  // nitro) it brakes.
  double CrawlSpeed = 2;
  double TopSpeed = 10;
  // Hazards (bombs, barriers, spikes, puddles, and nitro, which it cannot handle) lying ahead
  // within DodgeReach pixels and less than DodgeWidth plus their half width to either side are
  // passed DodgeShift pixels to the side.
  double DodgeReach = 450;
  double DodgeWidth = 30;
  double DodgeShift = 90;

 private:
  void Hold(int key, bool down);
  // The road's centre line through the checkpoints, the straight lead-in first.
  std::vector<game::TPoint> CentreLine() const;
  // The point `ahead` pixels along the line from the place on it nearest to (x, y).
  // The sideways shift of the aim point that passes the nearest hazard ahead, or 0.
  double DodgeOffset(double x, double y, const game::TPoint& aim) const;
  static bool Avoided(game::TBonusKind bonusKind);
  static game::TPoint PointAhead(const std::vector<game::TPoint>& line, double x, double y, double ahead);

  app::TForm1& form_;
  // The keys held through Output.
  std::array<bool, platform::vk::kKeyCount> held_{};
};

}  // namespace test_support
