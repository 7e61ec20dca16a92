/*
 * Turns the state of the race into held keys, once a frame. Step has the road laid out afresh as a
 * line of points, picks an aim point on it and a farther one for bends, shifts the aim past a
 * hazard and compares both directions with the truck's heading. Hold passes on only changes, to
 * the form or to Output. Y grows downwards and the lead-in lies below the first piece, so angles
 * grow clockwise and a positive error means steering right.
 */
#include "tests/support/Autopilot.h"

#include "app/Form1.h"
#include "platform/Backend.h"
#include "race/Career.h"
#include "race/Player.h"
#include "race/RaceControl.h"
#include "world/Bonus.h"
#include "world/RoadGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace test_support {

namespace {

// Far enough below the first piece to cover the grid and the screen under it.
constexpr double kLeadInLength = 5000;

// ReleaseAll goes through this list, so a key that Step holds must be in it or it would stay down.
constexpr int kDrivingKeys[] = {platform::vk::kUp, platform::vk::kDown, platform::vk::kLeft,
                                platform::vk::kRight};

// a - b in degrees, brought into (-180, 180].
double AngleDifference(double a, double b) {
  // fmod leaves a value between -360 and 360, so one correction is enough: 170 - (-170) = 340
  // becomes -20, and -180 becomes 180.
  double d = std::fmod(a - b, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

}  // namespace

void StartCareer(app::TForm1& form) {
  if (form.GameImagesPending) {
    form.GameImageList->ImageList().LoadFromFile(app::TForm1::kRaceArchive);
    form.GameImageList->BuildAll();
    form.GameImagesPending = false;
  }
  form.LeaveState(form.ScreenState);
  // Between leaving and entering, so that the new career's values are in place before the race
  // state begins.
  game::NewCareer(*form.Race);
  form.EnterState(app::ssRace);
}

void Autopilot::Hold(int key, bool down) {
  if (Output) {
    // With Output set, the form's KeysDown is not consulted; held_ remembers what was last sent,
    // so a key held for many frames is sent once.
    bool& held = held_[static_cast<size_t>(key)];
    if (held != down) Output(key, down);
    held = down;
    return;
  }
  if (down && !form_.KeysDown[key]) form_.FormKeyDown(key);
  if (!down && form_.KeysDown[key]) form_.FormKeyUp(key);
}

void Autopilot::ReleaseAll() {
  for (const int key : kDrivingKeys) Hold(key, false);
}

std::vector<game::TPoint> Autopilot::CentreLine() const {
  const game::TRace& race = *form_.Race;
  std::vector<game::TPoint> line;
  line.reserve(static_cast<size_t>(race.CheckpointCount) + 2);
  // The straight lead-in under the first piece: checkpoint 1 is that piece's middle.
  const game::TCheckpoint& first = race.Checkpoints[1];
  // Checkpoint 1 is halfway through the piece's sideways shift, so half of it is taken back to
  // find the road at the lower edge. A shift of 200 with the checkpoint at 500 gives 400.
  const double entryX = first.X - game::RoadShift(race.Road.PieceKinds[0]) / 2;
  line.push_back({entryX, first.Y + kLeadInLength});
  line.push_back({entryX, first.Y + game::kPieceHeight / 2});
  for (int32_t k = 1; k <= race.CheckpointCount; ++k)
    line.push_back({race.Checkpoints[k].X, race.Checkpoints[k].Y});
  return line;
}

// The line needs at least two points, because the stretch after best is read without a check.
// Step's demand for two checkpoints, with the two lead-in points, ensures four.
game::TPoint Autopilot::PointAhead(const std::vector<game::TPoint>& line, double x, double y, double ahead) {
  // The stretch nearest to the truck, and the truck's place on it.
  size_t best = 0;
  double bestDistance = -1;
  double bestT = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double dx = line[i + 1].X - line[i].X;
    const double dy = line[i + 1].Y - line[i].Y;
    const double l2 = dx * dx + dy * dy;
    // The truck's place on the stretch, 0 at its start and 1 at its end, held between them. A
    // stretch without length counts as 0, which avoids dividing by zero.
    const double t = l2 > 0 ? std::clamp(((x - line[i].X) * dx + (y - line[i].Y) * dy) / l2, 0.0, 1.0) : 0.0;
    const double d = std::hypot(line[i].X + t * dx - x, line[i].Y + t * dy - y);
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
      bestT = t;
    }
  }
  // Then along the line.
  double left = ahead + bestT * std::hypot(line[best + 1].X - line[best].X, line[best + 1].Y - line[best].Y);
  // left counts from the start of the nearest stretch. Halfway along one of 400 with ahead 300 it
  // is 500, so the point lies 100 into the next stretch. Past the end of the line, the last point
  // is used.
  for (size_t i = best; i + 1 < line.size(); ++i) {
    const double dx = line[i + 1].X - line[i].X;
    const double dy = line[i + 1].Y - line[i].Y;
    const double length = std::hypot(dx, dy);
    if (left <= length || i + 2 == line.size()) {
      const double share = length > 0 ? std::min(left / length, 1.0) : 1.0;
      return {line[i].X + dx * share, line[i].Y + dy * share};
    }
    left -= length;
  }
  return line.back();
}

double Autopilot::DodgeOffset(double cx, double cy, const game::TPoint& aim) const {
  const double wx = aim.X - cx;
  const double wy = aim.Y - cy;
  const double l = std::hypot(wx, wy);
  if (l <= 0) return 0;
  const double fx = wx / l;
  const double fy = wy / l;
  double offset = 0;
  // Shrinks to the distance of each hazard accepted, so the nearest one decides whatever the order
  // of the sprites.
  double nearest = DodgeReach;
  for (int32_t i = 0; i < form_.OmegaSprite1->Count(); ++i) {
    const auto* bonus = dynamic_cast<const game::TBonus*>(form_.OmegaSprite1->Items(i));
    if (!bonus || bonus->Dead() || !Avoided(bonus->Kind)) continue;
    const double bx = bonus->X() + bonus->Width() / 2.0 - cx;
    const double by = bonus->Y() + bonus->Height() / 2.0 - cy;
    const double ahead = bx * fx + by * fy;
    // Driving straight up the screen, the way is (0, -1), and a hazard 30 pixels to the right
    // gives side 30.
    const double side = -bx * fy + by * fx;  // positive: to the right of the way
    if (ahead <= 0 || ahead >= nearest || std::abs(side) >= DodgeWidth + bonus->Width() / 2.0) continue;
    nearest = ahead;
    // The truck passes on the side away from the hazard's centre; one dead ahead is passed on the
    // left.
    offset = side >= 0 ? -DodgeShift : DodgeShift;
  }
  return offset;
}

bool Autopilot::Avoided(game::TBonusKind kind) {
  switch (kind) {
    case game::TBonusKind::Bomb:
    case game::TBonusKind::Barrier:
    case game::TBonusKind::Spikes:
    case game::TBonusKind::Puddle:
    case game::TBonusKind::Nitro:
      return true;
    default:
      return false;
  }
}

void Autopilot::Step() {
  const game::TRace& race = *form_.Race;
  const game::TPlayer* player = race.Player;
  if (form_.ScreenState != app::ssRace || !player || race.CheckpointCount < 2) {
    ReleaseAll();
    return;
  }
  const double cx = player->CentreX();
  const double cy = player->CentreY();
  const std::vector<game::TPoint> line = CentreLine();
  const auto errorTo = [&](const game::TPoint& aim) {
    const double wanted = std::atan2(aim.Y - cy, aim.X - cx) * 180.0 / 3.14159265358979323846;
    return AngleDifference(wanted, player->BodyAngle);
  };
  game::TPoint aim = PointAhead(line, cx, cy, LookAhead);
  const double dodge = DodgeOffset(cx, cy, aim);
  if (dodge != 0) {
    // Sideways to the way to the aim point: positive to the right of it.
    const double wx = aim.X - cx;
    const double wy = aim.Y - cy;
    const double l = std::hypot(wx, wy);
    if (l > 0) {
      // The way turned a quarter to the right: going up, (0, -1) becomes (1, 0), so a dodge of 90
      // moves the aim 90 pixels right.
      aim.X += -wy / l * dodge;
      aim.Y += wx / l * dodge;
    }
  }
  const double error = errorTo(aim);
  // Measured on the road's own line, without the dodge, so that passing a hazard does not count as
  // a bend.
  const double bendAhead = errorTo(PointAhead(line, cx, cy, BrakeLookAhead));
  Hold(platform::vk::kRight, error > SteerDeadband);
  Hold(platform::vk::kLeft, error < -SteerDeadband);
  const bool offCourse = std::abs(error) > OnCourse || std::abs(bendAhead) > BendAhead;
  // With the default limits, a heading error of 5 and a bend of 25 degrees brake at speed 8 but
  // not at 4.
  const bool brake = (offCourse && player->Speed > CorneringSpeed) || player->Speed > TopSpeed;
  const bool throttle = !brake || player->Speed < CrawlSpeed;
  // Exactly one of the two pedals is held at any time; the truck never coasts while Step is
  // driving.
  Hold(platform::vk::kUp, throttle);
  Hold(platform::vk::kDown, !throttle);
}

}  // namespace test_support
