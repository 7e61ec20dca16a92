#include "race/Car.h"

#include "engine/OmegaImageList.h"
#include "race/Race.h"
#include "world/Arrow.h"
#include "world/CarTen.h"
#include "world/GroundPoint.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int32_t kCarZ = 50;
constexpr double kCornerInset = 3;
// The pivot lies 30 % of the picture's height below its top edge (the tail, on the screen).
constexpr double kPivotShare = 0.3;
constexpr double kFarShare = 1.0 - kPivotShare;
constexpr double kSmokeHeightShare = 0.3;
constexpr double kSmokeAngleShare = 0.37;
constexpr double kSmokeRadiusInset = 5;
constexpr double kSensorAhead = 40;
// The truck pictures face down the screen: the sprite angle is the heading minus 90.
constexpr double kSpriteAngleOffset = 90;
constexpr double kFrontSensorOffset = 90;
constexpr double kCentreSensorOffset = -90;
constexpr int32_t kBodyArrowTile = 0;
constexpr int32_t kMoveArrowTile = 1;

}  // namespace

TCar::TCar(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t carType,
           const std::string& name, double angle, bool useMenuImages, int32_t pattern)
    : TRaceSprite(sprites, race) {
  CarType = std::clamp(carType, 0, TCatalogues::kCarTypeCount - 1);
  UseMenuImages = useMenuImages;
  Health = 100;
  UseImage(useMenuImages ? race.MenuImage(MenuCarPicture(CarType)) : race.RaceImage(RaceCarPicture(CarType)));

  const double w = Width();
  const double h = Height();
  SmokeRadius =
      std::sqrt(std::pow(kSmokeHeightShare * h, 2) + std::pow(0.5 * w, 2)) * 2 / 3 - kSmokeRadiusInset;
  const double t = RadToDeg(std::atan(kSmokeAngleShare * h / w * 0.5));
  SmokeAngleLeft = 360 - t;
  SmokeAngleRight = 180 + t;

  SetName(name);
  SetPatternIndex(pattern);
  CentreOn(x, y);
  SpinRate = 0;
  SpinDecay = 1.0;
  RotationCenterX = 0.5f;
  RotationCenterY = kDrivingPivotY;

  const double nearSide = std::hypot(w / 2 - kCornerInset, kPivotShare * h - kCornerInset);
  const double farSide = std::hypot(w / 2 - kCornerInset, kFarShare * h - kCornerInset);
  CornerRadius = {nearSide, farSide, farSide, nearSide};
  const double a = RadToDeg(std::atan(0.5 * w / (kPivotShare * h)));
  const double b = RadToDeg(std::atan(0.5 * w / (kFarShare * h)));
  CornerAngle = {270 - a, 90 + b, 90 - b, 270 + a};

  SetZ(kCarZ);
  SetupPhysics();
  Skidding = false;
  BodyArrow = sprites->Make<TArrow>(race, x, y, kBodyArrowTile, useMenuImages);
  MoveArrow = sprites->Make<TArrow>(race, x, y, kMoveArrowTile, useMenuImages);
  Touching.fill(false);

  BodyAngle = MoveAngle = angle;
  Angle = static_cast<float>(BodyAngle - kSpriteAngleOffset);

  GroundPoints[0] = sprites->Make<TGroundPoint>(race, x, y, kFrontSensorOffset, useMenuImages);
  GroundPoints[1] = sprites->Make<TGroundPoint>(race, x, y, kCentreSensorOffset, useMenuImages);
  Racing = true;
  Shadow = sprites->Make<TCarTen>(race, x, y, CarType + 1);
  UpdateCorners();
}

void TCar::SetupPhysics() {
  Speed = 0;
  Propulsion = 0;
  const TCarType& type = Race.Catalogues.CarTypes[CarType];
  Steering = type.Steering;
  Acceleration = type.Acceleration;
  MaxSpeed = type.MaxSpeed;
  Grip = type.Grip;
  SkidTurnFactor = 0.5;
  Braking = 0.011;
  BrakeRate = 0.03;
  ReverseLimit = -2.0;
  Drag = 0.003;
  SkidDrag = 0.008;
}

void TCar::UpdateCorners() {
  const double a = Angle;
  const double rx = X() + Width() / 2.0;
  const double ry = Y() + Height() * static_cast<double>(RotationCenterY);
  for (int k = 0; k < 4; ++k) {
    const double c = DegToRad(a + CornerAngle[k]);
    Corners[k] = {rx + CornerRadius[k] * std::cos(c), ry + CornerRadius[k] * std::sin(c)};
  }
  const double f = DegToRad(a + kFrontSensorOffset);
  if (GroundPoints[0]) {
    GroundPoints[0]->SetX(static_cast<float>(rx + kSensorAhead * std::cos(f)));
    GroundPoints[0]->SetY(static_cast<float>(ry + kSensorAhead * std::sin(f)));
  }
  if (GroundPoints[1]) {
    GroundPoints[1]->SetX(static_cast<float>(rx));
    GroundPoints[1]->SetY(static_cast<float>(ry));
  }
}

TPoint TCar::CornerCentre() const {
  TPoint c;
  for (const TPoint& p : Corners) {
    c.X += p.X / 4;
    c.Y += p.Y / 4;
  }
  return c;
}

void TCar::SetPivot(float x, float y) {
  RotationCenterX = x;
  RotationCenterY = y;
  if (Shadow) {
    Shadow->RotationCenterX = x;
    Shadow->RotationCenterY = y;
  }
}

}  // namespace game
