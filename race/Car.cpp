/*
 * Models a top-down truck whose body and direction of travel are separate angles, so that it can
 * slide. The controls only set Propulsion and turn the angles; MotionStep then applies drag,
 * smoke, spin and timed effects and refreshes the collision corners, but leaves the truck's own X
 * and Y to its caller. Contacts are tested on the corners last computed and answered by pushing
 * and turning this truck alone. The two angles are compared as plain numbers, so wrapping just one
 * of them into 0 to 360 would look like a gap of a full turn.
 */
#include "race/Car.h"

#include "engine/OmegaImageList.h"
#include "engine/Random.h"
#include "race/EnemyCar.h"
#include "race/Race.h"
#include "world/Arrow.h"
#include "world/CarTen.h"
#include "world/Dim.h"
#include "world/GroundPoint.h"
#include "world/RadarCar.h"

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
// Added to the sprite angle this gives BodyAngle again, since the sprite angle is the heading
// minus 90.
constexpr double kFrontSensorOffset = 90;
constexpr double kCentreSensorOffset = -90;
constexpr int32_t kBodyArrowTile = 0;
constexpr int32_t kMoveArrowTile = 1;

// Steering: the travel direction is dragged along once the body leads it by more than the first
// gap, and skids between the two.
constexpr double kFollowGap = 70;
constexpr double kSkidGap = 25;
constexpr double kSteerLeftMinSpeed = 0.2;
// Progress: the first nearest-checkpoint distance (pixels, farther than any checkpoint can be) and
// the tolerance under which a stretch between two checkpoints counts as vertical or horizontal.
constexpr double kFarAway = 6000000;
constexpr double kStraightTolerance = 0.01;
constexpr double kDistanceUnit = 10;
// Motion.
constexpr double kOpponentPropulsionFactor = 1.2;
constexpr double kSmokeMinSpeed = 2;
constexpr int32_t kSmokeEvery = 5;
constexpr double kPlayerSmokeGap = 7;
constexpr double kPlayerLargeGap = 10;
constexpr double kPlayerLooseGrip = 0.2;
constexpr double kOpponentLargeGap = 5;
constexpr double kOpponentSmallStep = 1.1;
constexpr double kSkidEndSpeed = 0.1;
constexpr double kSkidEndGap = 0.1;
constexpr double kSpinSpeedKeep = 0.9;
constexpr double kSpinEndRate = 1;
// Bonus effects.
constexpr double kPlayerSlowGripFactor = 3;
constexpr double kNitroHandling = 0.1;
constexpr int32_t kSpinSideRolls = 10;
constexpr int32_t kSpinLeftUpTo = 5;
constexpr double kSpinBase = 10;
constexpr int32_t kSpinSpread = 5;
constexpr double kArrowLift = 5;
// Contacts between trucks.
constexpr double kPushBase = 0.5;
constexpr double kPushScale = 3;
constexpr double kContactTurn = 1.5;
constexpr double kContactSpeedKeep = 0.99;
constexpr double kShadowOffset = 2;
// The radar marker climbs until it has passed this height; it is placed against the distance of
// the tenth checkpoint before the last.
constexpr double kRadarTopY = 168;
// With a travel of 170 the marker would end at 335 - 170 = 165, just beyond the 168 at which it
// stops, so it can reach its stopping height.
constexpr double kRadarBottomY = 335;
constexpr double kRadarTravel = 170;
constexpr int32_t kRadarCheckpointsBeforeLast = 10;

}  // namespace

TCar::TCar(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t carType,
           const std::string& name, double angle, bool useMenuImages, int32_t pattern)
    : TRaceSprite(sprites, race) {
  // CarType indexes the catalogue in SetupPhysics and picks the pictures, so it is clamped before
  // anything uses it.
  CarType = std::clamp(carType, 0, TCatalogues::kCarTypeCount - 1);
  UseMenuImages = useMenuImages;
  Health = 100;
  UseImage(useMenuImages ? race.MenuImage(MenuCarPicture(CarType)) : race.RaceImage(RaceCarPicture(CarType)));

  const double w = Width();
  const double h = Height();
  SmokeRadius =
      std::sqrt(std::pow(kSmokeHeightShare * h, 2) + std::pow(0.5 * w, 2)) * 2 / 3 - kSmokeRadiusInset;
  // Both smoke angles are relative to the sprite angle and point into the upper half of the
  // picture, the tail. For a picture of 40 by 80, t is atan(0.37), about 20.3 degrees, which gives
  // 339.7 and 200.3 with a radius of about 15.8.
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

  // Polar coordinates of the corners about the driving pivot, in the order top left, bottom left,
  // bottom right, top right of the unturned picture. For 40 by 80 the pivot is 24 below the top:
  // the near radius is hypot(17, 21), about 27, and the far one hypot(17, 53), about 55.7.
  // UpdateCorners then only has to add the current angle.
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
  // This comes last because it reads the angle, pivot, radii and corner angles set above, and
  // moves the ground sensors from the centre to their proper places.
  UpdateCorners();
}

// SpeedEffect is left as it is, so this should not run during a speed effect: EndSpeedEffect would
// later undo changes that the catalogue figures have already replaced.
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

// Corners are stored in screen pixels, so they stay behind when X, Y, Angle or the pivot changes
// until this runs again. With BodyAngle at -90 the sprite angle is -180, f is -90 degrees and the
// front sensor lands 40 pixels above the pivot.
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

// Only sets the push; MotionStep turns it into speed. Propulsion persists from frame to frame, as
// neither the controls nor MotionStep clear it, so coasting needs a caller to set it to 0.
void TCar::Accelerate() {
  if (Speed < MaxSpeed) Propulsion = Acceleration;
  if (Speed > MaxSpeed) Speed = MaxSpeed;
}

void TCar::Brake() {
  if (Speed > ReverseLimit) Propulsion = -BrakeRate;
  if (Speed < ReverseLimit) Speed = ReverseLimit;
}

void TCar::SteerLeft() {
  if (Speed < 0) {
    BodyAngle += Steering;
    const double gap = MoveAngle - BodyAngle;
    if (gap > kFollowGap) {
      MoveAngle += Steering;
    } else if (gap > kSkidGap) {
      MoveAngle += Steering * SkidTurnFactor;
      Skidding = true;
    }
  } else if (Speed > kSteerLeftMinSpeed) {
    BodyAngle -= Steering;
    // The gap is signed: it is positive only when the body leads to the left. While the body still
    // lags from a right turn, the travel direction is not dragged here.
    const double gap = MoveAngle - BodyAngle;
    if (gap > kFollowGap) {
      MoveAngle -= Steering;
    } else if (gap > kSkidGap) {
      // MotionStep skips its own follow step while Skidding is set, so this reduced step is the
      // whole pull for that frame. With a Steering of 3 and a gap of 30 degrees, MoveAngle moves
      // by 1.5.
      MoveAngle -= Steering * SkidTurnFactor;
      Skidding = true;
    }
  }
}

void TCar::SteerRight() {
  if (Speed > 0) {
    BodyAngle += Steering;
    const double gap = BodyAngle - MoveAngle;
    if (gap > kFollowGap) {
      MoveAngle += Steering;
    } else if (gap > kSkidGap) {
      MoveAngle += Steering * SkidTurnFactor;
      Skidding = true;
    }
  } else {
    BodyAngle -= Steering;
    const double gap = BodyAngle - MoveAngle;
    if (gap > kFollowGap) {
      MoveAngle -= Steering;
    } else if (gap > kSkidGap) {
      MoveAngle -= Steering * SkidTurnFactor;
      Skidding = true;
    }
  }
}

// Projects the truck's centre onto the line from the nearest checkpoint to the next one and
// measures along that line, so a sideways offset does not count. Checkpoints are numbered from 1.
// With no checkpoints Progress keeps its old value.
void TCar::MeasureProgress() {
  const int32_t count = std::min(Race.CheckpointCount, kMaxCheckpoints);
  if (count < 1) return;
  const double mx = CentreX();
  const double my = CentreY();
  int32_t n = 1;
  double best = kFarAway * kFarAway;  // squared, as the distances it is compared with
  for (int32_t k = 1; k <= count; ++k) {
    const double dx = Race.Checkpoints[k].X - mx;
    const double dy = Race.Checkpoints[k].Y - my;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      n = k;
    }
  }
  const TCheckpoint& p1 = Race.Checkpoints[n];
  // The last checkpoint is followed by the first, closing the circuit.
  const TCheckpoint& p2 = Race.Checkpoints[n == count ? 1 : n + 1];
  const auto between = [](double v, double a, double b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
  };
  double fx = 0;
  double fy = 0;
  bool within = false;
  // Besides vertical stretches this catches two coinciding points, as when there is a single
  // checkpoint, so the division in the general case never has a zero divisor.
  if (std::abs(p2.X - p1.X) < kStraightTolerance) {
    fx = p1.X;
    fy = my;
    within = between(my, p1.Y, p2.Y);
  } else if (std::abs(p2.Y - p1.Y) < kStraightTolerance) {
    fx = mx;
    fy = p1.Y;
    within = between(mx, p1.X, p2.X);
  } else {
    // The foot of the perpendicular from M on the line through P1 and P2.
    const double dx = p2.X - p1.X;
    const double dy = p2.Y - p1.Y;
    const double t = ((mx - p1.X) * dx + (my - p1.Y) * dy) / (dx * dx + dy * dy);
    fx = p1.X + t * dx;
    fy = p1.Y + t * dy;
    within = between(fx, p1.X, p2.X) && between(fy, p1.Y, p2.Y);
  }
  const double along = std::hypot(fx - p1.X, fy - p1.Y) / kDistanceUnit;
  // A foot outside the stretch lies behind P1: beyond P2 the truck would be nearer to P2, and P2
  // would have been chosen. With P1 at (100, 500), P2 at (100, 300) and the truck at (130, 450),
  // the foot is (100, 450) and 5 is added; at a height of 520, 2 is subtracted.
  Progress = Race.CheckpointDistance[n] + (within ? along : -along);
}

void TCar::DecaySpin() {
  if (SpinRate > 0) {
    SpinRate -= SpinDecay;
  } else {
    SpinRate += SpinDecay;
  }
}

// Negative rates turn left, as in SteerLeft. The pivot moved here is put back by MotionStep when
// the spin ends.
void TCar::StartSpin() {
  SetPivot(kSpinPivot, kSpinPivot);
  const int32_t q = engine::Random(kSpinSideRolls);
  const double rate = kSpinBase + engine::Random(kSpinSpread);
  SpinRate = q <= kSpinLeftUpTo ? -rate : rate;
  Spinning = true;
}

// A running effect is not ended here, so the caller must end it first. Starting nitro twice would
// leave MaxSpeed four times as high, with only one halving at the end.
void TCar::StartNitro() {
  SpeedEffect = TSpeedEffect::Nitro;
  EffectFrames = kNitroFrames;
  MaxSpeed *= 2;
  Acceleration *= 2;
  Steering += kNitroHandling;
  Traction += kNitroHandling;
}

void TCar::StartSlowdown(TDriverKind driver) {
  SpeedEffect = TSpeedEffect::Slowdown;
  EffectFrames = kSlowFrames;
  Speed /= 2;
  MaxSpeed /= 2;
  Acceleration /= 2;
  // Grip changes for the player alone, so EndSpeedEffect must be given the same driver kind or
  // Grip would not return to its old value.
  if (driver == TDriverKind::Player) Grip /= kPlayerSlowGripFactor;
}

void TCar::EndSpeedEffect(TDriverKind driver) {
  switch (SpeedEffect) {
    case TSpeedEffect::Nitro:
      MaxSpeed /= 2;
      Acceleration /= 2;
      // Brings a speed gained under the doubled limit back under the restored one: 16 under a
      // limit of 16 becomes 8 under 8.
      Speed /= 2;
      Steering -= kNitroHandling;
      Traction -= kNitroHandling;
      break;
    case TSpeedEffect::Slowdown:
      MaxSpeed *= 2;
      Acceleration *= 2;
      if (driver == TDriverKind::Player) Grip *= kPlayerSlowGripFactor;
      break;
    case TSpeedEffect::None:
      break;
  }
  SpeedEffect = TSpeedEffect::None;
  EffectFrames = 0;
}

// Runs after the controls, whose Propulsion, angles and Skidding it consumes. The order inside
// matters: Angle is taken from BodyAngle before a spin turns the body, so the picture and the
// corners agree with each other and both show that turn one step later.
void TCar::MotionStep(TDriverKind driver) {
  const bool player = driver == TDriverKind::Player;
  // Propulsion, by the ground's traction (an opponent's a fifth stronger).
  Speed += Propulsion * Traction * (player ? 1.0 : kOpponentPropulsionFactor);
  // Friction; a skidding truck in reverse stops at once.
  if (Speed > 0) {
    // Drag is a share of the speed, so a steady push settles at a top speed of its own: a gain of
    // 0.03 per frame balances a drag of 0.003 at a speed of 10. A skid takes a further 0.8 % of
    // what remains, so 10 falls to 9.97 and then to about 9.89.
    Speed -= Speed * Drag;
    if (Skidding) {
      const double skidded = Speed - Speed * SkidDrag;
      Speed = skidded > 0 ? skidded : 0;
    }
  }
  if (Speed < 0) {
    Speed -= Speed * Drag;
    if (Skidding) Speed = 0;
  }
  // The picture turns with the body.
  Angle = static_cast<float>(BodyAngle - kSpriteAngleOffset);
  // Smoke behind a sliding truck. The puffs are made after the sprites' update pass: made
  // during it they would come before this truck in the list and have it updated twice.
  const bool sliding = player ? std::abs(MoveAngle - BodyAngle) > kPlayerSmokeGap : Skidding;
  if (sliding && Speed > kSmokeMinSpeed) {
    // Puffs come in pairs on the first sliding frame and on every fifth one after it. The counter
    // is not reset when the slide stops, so a new slide carries on the old rhythm.
    if (SmokeCounter % kSmokeEvery == 0) {
      const double cx = CentreX();
      const double cy = CentreY();
      for (const double side : {SmokeAngleLeft, SmokeAngleRight}) {
        const double a = DegToRad(Angle + side);
        Race.PendingSmoke.push_back(
            {cx + SmokeRadius * std::cos(a), cy + SmokeRadius * std::sin(a), player ? false : UseMenuImages});
      }
      SmokeCounter = 0;
    }
    ++SmokeCounter;
  }
  // The travel direction follows the body (the whole step, even past it).
  if (!Spinning) {
    if (!Skidding && MoveAngle != BodyAngle) {
      const double gap = std::abs(BodyAngle - MoveAngle);
      double step = 0;
      if (player) {
        // A wide gap closes a little faster for the player: with a Steering of 3 and a Grip of 0.5
        // the step is 3 * 0.6 = 1.8 degrees instead of 1.5.
        step = gap > kPlayerLargeGap ? Steering * (Grip + kPlayerLooseGrip * (1 - Grip)) : Steering * Grip;
      } else {
        // Close to the body an opponent's step is fixed and does not depend on Steering or Grip.
        step = gap > kOpponentLargeGap ? Steering * Grip : kOpponentSmallStep;
      }
      MoveAngle += MoveAngle < BodyAngle ? step : -step;
    }
    if (Speed < kSkidEndSpeed || Speed > kSkidEndSpeed || std::abs(BodyAngle - MoveAngle) < kSkidEndGap) {
      Skidding = false;
    }
  }
  // A spin turns the body and bleeds speed until it runs out.
  if (Spinning) {
    // The rate is applied before it decays, so a start rate of 10 turns the body by 10 + 9 + ... +
    // 1 = 55 degrees in 10 frames, and the speed falls to about 35 %.
    BodyAngle += SpinRate;
    Speed *= kSpinSpeedKeep;
    DecaySpin();
    if (std::abs(SpinRate) < kSpinEndRate) {
      Spinning = false;
      SetPivot(0.5f, kDrivingPivotY);
      // The travel direction stood still during the spin. Joining it to the body here keeps the
      // turn from being left behind as a large gap.
      MoveAngle = BodyAngle;
    }
  }
  // A bonus's speed effect runs out.
  if (SpeedEffect != TSpeedEffect::None) {
    // The last frame ends the effect instead of counting down to 0, so an effect of 300 frames is
    // undone in the 300th step.
    if (EffectFrames > 1) {
      --EffectFrames;
    } else {
      EndSpeedEffect(driver);
    }
  }
  // The hidden direction arrows follow the truck.
  for (TArrow* arrow : {BodyArrow, MoveArrow}) {
    if (!arrow) continue;
    arrow->SetX(static_cast<float>(CentreX()));
    arrow->SetY(static_cast<float>(CentreY() - kArrowLift));
  }
  if (BodyArrow) BodyArrow->Angle = static_cast<float>(BodyAngle);
  if (MoveArrow) MoveArrow->Angle = static_cast<float>(MoveAngle);
  UpdateCorners();
}

const TCar::TCornerReach& TCar::CornerReach() const {
  // The result is kept for as long as Corners is unchanged, so it may depend on nothing else.
  // CornerCentre meets this, as it reads the same Corners.
  return cornerReach_.Of(Corners, [this](const TQuad& corners) {
    TCornerReach reach;
    reach.Centre = CornerCentre();
    for (const TPoint& p : corners)
      reach.Reach = std::max(reach.Reach, std::hypot(p.X - reach.Centre.X, p.Y - reach.Centre.Y));
    return reach;
  });
}

const TQuadDisk& TCar::CornerDisk() const {
  return cornerDisk_.Of(Corners, [](const TQuad& corners) { return QuadDisk(corners); });
}

// Unlike CentreX and CentreY, which ignore the angle, this point swings round the pivot with the
// truck.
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
  // Without the same pivot the shadow would turn about another point and drift away from the
  // truck.
  if (Shadow) {
    Shadow->RotationCenterX = x;
    Shadow->RotationCenterY = y;
  }
}

void TCar::AwayFrom(const TCar& other, double& ux, double& uy) const {
  const TPoint u = UnitVector(CentreX() - other.CentreX(), CentreY() - other.CentreY());
  ux = u.X;
  uy = u.Y;
}

void TCar::MarkTouchingOpponents(std::optional<double> range) {
  Touching.fill(false);
  // Touching is indexed by opponent number, so opponents beyond its slots are not tested.
  for (int32_t j = 0; j < Race.EnemyCount && j < kTouchingSlots; ++j) {
    const TEnemyCar* other = Race.Enemy(j);
    if (!other || other == this) continue;
    // A cheap test ahead of the overlap test. A range that is too short would hide real contacts.
    if (range && !(std::hypot(other->CentreX() - CentreX(), other->CentreY() - CentreY()) < *range)) continue;
    Touching[j] = QuadsOverlap(Corners, other->Corners);
  }
}

// Changes this truck only; the other one gets its share when its own response is computed. The
// velocities are taken before the turn and the loss of speed, so the result describes the moment
// of contact.
double TCar::RespondToContact(const TCar& other, TDriverKind driver) {
  const bool player = driver == TDriverKind::Player;
  const double s = Speed;
  const double m = DegToRad(MoveAngle);
  const double s2 = other.Speed;
  const double m2 = DegToRad(other.MoveAngle);
  const double vx = s * std::cos(m), vy = s * std::sin(m);
  const double v2x = s2 * std::cos(m2), v2y = s2 * std::sin(m2);
  double ux = 0, uy = 0;
  AwayFrom(other, ux, uy);
  const double opponentSpeed = player ? s2 : s;
  const double opponentAngle = player ? m2 : m;
  const double hx = opponentSpeed != 0 ? std::cos(opponentAngle) : 0;
  const double hy = opponentSpeed != 0 ? std::sin(opponentAngle) : 0;
  // The absolute value leaves the direction to the unit vector alone. For an opponent moving at
  // -90 degrees and a unit vector of (0.6, 0.8), the push is 1.5 * 0.6 = 0.9 across and 3 * 0.8 =
  // 2.4 down.
  const double pushX = (std::abs(hx / 2) + kPushBase) * kPushScale * ux;
  const double pushY = (std::abs(hy / 2) + kPushBase) * kPushScale * uy;
  if (player && MovesWorld) {
    Race.PushX -= pushX;
    Race.PushY -= pushY;
    Speed *= kContactSpeedKeep;
  } else if (player) {
    SetX(static_cast<float>(X() + pushX));
    SetY(static_cast<float>(Y() + pushY));
    Speed *= kContactSpeedKeep;
  } else {
    SetX(static_cast<float>(X() + pushX));
    SetY(static_cast<float>(Y() + pushY));
  }
  // The turn's side is the sign of the cross product of the two velocities. The opponents multiply
  // in another order, and when two trucks drive exactly side by side the rounding decides the side:
  // each keeps its own order so that a seed still gives the same race.
  const double k = player ? vx * v2y - vy * v2x
                          : s * std::cos(m) * s2 * std::sin(m2) - s * std::sin(m) * s2 * std::cos(m2);
  // Both angles turn alike, so a contact adds no gap between them and starts no skid. Going
  // forward at -90 beside a truck going forward at -60, k is positive and this truck turns to
  // -88.5, toward the other's course. Parallel courses or a standing truck can give 0, and then
  // there is no turn.
  if (k > 0) {
    MoveAngle += kContactTurn;
    BodyAngle += kContactTurn;
  } else if (k < 0) {
    MoveAngle -= kContactTurn;
    BodyAngle -= kContactTurn;
  }
  // The length of the difference between the two velocities: trucks with equal speed and course
  // give 0, however fast they go.
  return std::hypot(v2x - vx, v2y - vy);
}

// Anything that needs this frame's OnRoad marks must read them before this call. The shadow copies
// Angle, so MotionStep has to come first.
void TCar::EndFrame() {
  for (TGroundPoint* point : GroundPoints) {
    if (point) point->OnRoad = false;
  }
  if (Shadow) {
    Shadow->SetX(static_cast<float>(X() + kShadowOffset));
    Shadow->SetY(static_cast<float>(Y() + kShadowOffset));
    Shadow->Angle = Angle;
  }
}

void TCar::PlaceRadarMarker() {
  // Once past the top the marker stays there, even if Progress falls again.
  if (!RadarMarker || RadarMarker->Y() <= kRadarTopY) return;
  const int32_t k = Race.CheckpointCount - kRadarCheckpointsBeforeLast;
  // With ten checkpoints or fewer there is no reference checkpoint, and a distance of 0 cannot be
  // divided by; the marker then stays where it is.
  if (k < 1 || k > kMaxCheckpoints || Race.CheckpointDistance[k] <= 0) return;
  // Half of the reference distance gives 335 - 0.5 * 170 = 250. A negative Progress puts the
  // marker below 335.
  RadarMarker->SetY(static_cast<float>(kRadarBottomY - Progress / Race.CheckpointDistance[k] * kRadarTravel));
}

}  // namespace game
