#include "tests/support/Autopilot.h"

#include "app/Form1.h"
#include "platform/Backend.h"
#include "race/Career.h"
#include "race/Player.h"
#include "race/RaceControl.h"

#include <cmath>

namespace test_support {

namespace {

constexpr int kDrivingKeys[] = {platform::vk::kUp, platform::vk::kDown, platform::vk::kLeft, platform::vk::kRight};

// a - b in degrees, brought into (-180, 180].
double AngleDifference(double a, double b) {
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
  game::NewCareer(*form.Race);
  form.EnterState(app::ssRace);
}

void Autopilot::Hold(int key, bool down) {
  if (down && !form_.KeysDown[key]) form_.FormKeyDown(key);
  if (!down && form_.KeysDown[key]) form_.FormKeyUp(key);
}

void Autopilot::ReleaseAll() {
  for (const int key : kDrivingKeys) Hold(key, false);
}

void Autopilot::Step() {
  const game::TRace& race = *form_.Race;
  const game::TPlayer* player = race.Player;
  if (form_.ScreenState != app::ssRace || !player || race.CheckpointCount < 1) {
    ReleaseAll();
    return;
  }
  const double cx = player->CentreX();
  const double cy = player->CentreY();
  // The road climbs the screen piece by piece: aim at the first checkpoint far enough above.
  const game::TCheckpoint* aim = nullptr;
  for (int32_t k = 1; k <= race.CheckpointCount; ++k) {
    if (race.Checkpoints[k].Y < cy - LookAhead) {
      aim = &race.Checkpoints[k];
      break;
    }
  }
  if (!aim) aim = &race.Checkpoints[race.CheckpointCount];
  const double wanted = std::atan2(aim->Y - cy, aim->X - cx) * 180.0 / 3.14159265358979323846;
  const double error = AngleDifference(wanted, player->BodyAngle);
  Hold(platform::vk::kRight, error > SteerDeadband);
  Hold(platform::vk::kLeft, error < -SteerDeadband);
  const bool offCourse = std::abs(error) > LiftOffError;
  Hold(platform::vk::kUp, !offCourse);
  Hold(platform::vk::kDown, offCourse && player->Speed > BrakeSpeed);
}

}  // namespace test_support
