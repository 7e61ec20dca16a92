#include "world/SpeedArrow.h"

#include "race/Player.h"
#include "race/Race.h"

#include <cmath>

namespace game {

namespace {
constexpr int32_t kNeedleZ = 510;
constexpr double kTravelAtTopSpeed = 197;
constexpr double kStopRatio = 1.36;
constexpr double kStopTravel = 267.92;
constexpr double kZeroAngle = -495;  // the needle's angle at rest (-135 on the dial)
constexpr float kPivotY = 0.9f;
constexpr double kRestAngle = -315;
}  // namespace

double NeedleTravel(double s, double forwardMax, double reverseMax) {
  const double limit = s >= 0 ? forwardMax : -reverseMax;
  double ratio = 0;
  if (s != 0) ratio = limit > 0 ? std::fabs(s) / limit : kStopRatio;  // no limit: against the stop
  return ratio < kStopRatio ? ratio * kTravelAtTopSpeed : kStopTravel;
}

TSpeedArrow::TSpeedArrow(engine::TOmegaSprite* sprites, TRace& race, double x, double y, double forwardMax,
                         double reverseMax)
    : TRaceSprite(sprites, race) {
  UseImage(race.RaceImage("speedarrow"));
  SetName("speedarrow");
  SetZ(kNeedleZ);
  RotationCenterX = 0.5f;
  RotationCenterY = kPivotY;
  // The needle's pivot, at 90 % of the picture, goes on (x, y); the picture's width serves for both.
  SetX(static_cast<float>(x - Width() / 2.0));
  SetY(static_cast<float>(y - kPivotY * Width()));
  ScaleX = ScaleY = 1;
  Visible = true;
  SetPatternIndex(0);
  ForwardMax = forwardMax;
  ReverseMax = reverseMax;
  NeedleValue = 0;
  Angle = static_cast<float>(kRestAngle);
}

void TSpeedArrow::Update(float) {
  const double s = Race.Player ? Race.Player->Speed : 0.0;
  NeedleValue = NeedleTravel(s, ForwardMax, ReverseMax);
  Angle = static_cast<float>(NeedleValue + kZeroAngle);
}

}  // namespace game
