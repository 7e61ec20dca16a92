#include "race/EnemyCar.h"

#include "engine/Random.h"
#include "race/Player.h"
#include "race/Race.h"
#include "world/Arrow.h"
#include "world/GroundPoint.h"
#include "world/RadarCar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

namespace {

constexpr int32_t kPatternCount = 3;
constexpr int32_t kTargetArrowTile = 2;
constexpr double kTargetArrowLeft = 35;
constexpr double kTargetArrowUp = 5;
constexpr double kEnemySpinDecay = 0.06;
constexpr int32_t kLaneSpread = 100;
constexpr int32_t kFirstLanePeriodSpread = 400;
constexpr int32_t kFirstLanePeriodMin = 500;
constexpr double kRadarX = 774;
constexpr int32_t kRadarXSpread = 4;
constexpr double kRadarStartY = 500;

struct SensorRow {
  double angleOffset;
  double reachBeyondRear;  // radius = 0.7 H + this
};
constexpr SensorRow kSensorRows[TEnemyCar::kSensorCount] = {{75, 40}, {105, 40}, {90, 70}, {90, 20}};
constexpr double kSensorBase = 0.7;

// Far behind: below this Y and pointing down the screen (between the two angles) the truck is
// turned back up the road.
constexpr double kFarBehindY = 4000;
constexpr double kDownMinAngle = 70;
constexpr double kDownMaxAngle = 120;
constexpr double kHeadingUp = -90;
// Lanes after the first.
constexpr int32_t kLaneWidth = 100;
constexpr int32_t kLaneHalf = 50;
constexpr int32_t kLanePeriodSpread = 1400;
constexpr int32_t kLanePeriodMin = 900;
// Not racing: coast to a stop, or creep on near the first checkpoint.
constexpr double kGridReach = 100;
constexpr double kCreep = 0.01;
constexpr double kOnRoadTraction = 1.0;
constexpr double kOtherStateTraction = 0.5;
// The driver.
constexpr double kSteerDeadband = 0.01;
constexpr double kTargetReach = 200;
constexpr double kBehindGap = 90;
constexpr double kOnCourseGap = 10;
constexpr double kSlowEnough = 2;
constexpr double kCorneringSpeed = 6;
constexpr double kCorneringSlack = 2;
constexpr int32_t kFullTurn = 360;
// Avoidance squares around sensors 3 (brake) and 2 (steer away): half their sides.
constexpr double kBrakeSquareHalf = 20;
constexpr double kSteerSquareHalf = 40;
constexpr int32_t kBrakeSensor = 3;
constexpr int32_t kSteerSensor = 2;
constexpr int32_t kLeftWallSensor = 0;
constexpr int32_t kRightWallSensor = 1;

// The angle taken into one turn, 0 <= a < 360.
double WithinOneTurn(double degrees) {
  const double a = std::fmod(degrees, static_cast<double>(kFullTurn));
  return a < 0 ? a + kFullTurn : a;
}

// Remainder with the sign of the dividend, after the game's rounding.
int32_t RoundedMod360(double degrees) {
  return RoundHalfEven(degrees) % kFullTurn;
}

// The direction from m to t in degrees (0 along +x, 90 down the screen).
double Bearing(const TPoint& m, const TPoint& t) {
  const double dx = t.X - m.X;
  const double dy = t.Y - m.Y;
  if (dx > 0) return RadToDeg(std::atan(dy / dx));
  if (dx < 0) return RadToDeg(std::atan(dy / dx)) + (dy >= 0 ? 180 : -180);
  // Straight above or below (only in frames whose steering is skipped): the plain direction.
  return dy < 0 ? -90 : 90;
}

}  // namespace

TEnemyCar::TEnemyCar(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t carType,
                     int32_t slot, double angle, bool useMenuImages, int32_t number)
    : TCar(sprites, race, x, y, carType, "enemycar", angle, useMenuImages, engine::Random(kPatternCount)) {
  SetName("enemycar");
  ++race.EnemyCount;
  TargetCheckpoint = 1;
  Slot = slot;
  Number = number;
  TargetArrow = sprites->Make<TArrow>(race, CentreX() - kTargetArrowLeft, CentreY() - kTargetArrowUp,
                                      kTargetArrowTile, useMenuImages);
  for (int32_t i = 0; i < kSensorCount; ++i) {
    Sensors[i] = TSensor{};
    Sensors[i].AngleOffset = kSensorRows[i].angleOffset;
    Sensors[i].Radius = kSensorBase * Height() + kSensorRows[i].reachBeyondRear;
  }
  Driving = false;
  LaneOffset = (Number % 2 == 1) ? -engine::Random(kLaneSpread) : engine::Random(kLaneSpread);
  LanePeriod = engine::Random(kFirstLanePeriodSpread) + kFirstLanePeriodMin;
  LaneTimer = 1;
  Spinning = false;
  SpinDecay = kEnemySpinDecay;
  RadarMarker = sprites->Make<TRadarCar>(race, kRadarX + engine::Random(kRadarXSpread), kRadarStartY,
                                         TRadarCar::kOpponentMarker);
  PlaceSensors();
}

const TEnemyCar::TSensorSquare& TEnemyCar::SensorSquare(int32_t k, double half) const {
  TSensorSquare& kept = sensorSquares_[static_cast<size_t>(k)];
  const TSensor& sensor = Sensors[static_cast<size_t>(k)];
  // Compared bit for bit, as the quad memos do.
  const double now[3] = {sensor.X, sensor.Y, half};
  const double was[3] = {kept.X, kept.Y, kept.Half};
  if (!kept.Valid || std::memcmp(now, was, sizeof now) != 0) {
    kept.X = sensor.X;
    kept.Y = sensor.Y;
    kept.Half = half;
    kept.Square = SquareAround(sensor.X, sensor.Y, half);
    kept.Disk = QuadDisk(kept.Square);
    kept.Valid = true;
  }
  return kept;
}

void TEnemyCar::PlaceSensors() {
  const double rx = X() + Width() / 2.0;
  const double ry = Y() + Height() * static_cast<double>(RotationCenterY);
  for (TSensor& s : Sensors) {
    const double a = DegToRad(Angle + s.AngleOffset);
    s.X = rx + s.Radius * std::cos(a);
    s.Y = ry + s.Radius * std::sin(a);
  }
}

}  // namespace game

namespace game {

void TEnemyCar::Update(float) {
  // Far behind and facing down the screen: turn round and aim at the next checkpoint. Nothing
  // keeps the body angle within one turn (a spin leaves it anywhere), so it is taken into one here.
  const double heading = WithinOneTurn(BodyAngle);
  if (Y() > kFarBehindY + Race.KeepBelowShift && heading > kDownMinAngle && heading < kDownMaxAngle) {
    BodyAngle = MoveAngle = kHeadingUp;
    TargetCheckpoint = TargetCheckpoint >= Race.CheckpointCount ? 1 : TargetCheckpoint + 1;
  }
  // Now and then another lane: a new offset from the checkpoints, kept for a new while.
  if (LaneTimer == LanePeriod) {
    LaneOffset = engine::Random(kLaneWidth) - kLaneHalf;
    LanePeriod = engine::Random(kLanePeriodSpread) + kLanePeriodMin;
    LaneTimer = 1;
  }
  ++LaneTimer;
  // Carried by the world.
  SetX(static_cast<float>(X() + Race.ScrollX));
  SetY(static_cast<float>(Y() + Race.ScrollY));
  SetX(static_cast<float>(X() + Race.PushX));
  SetY(static_cast<float>(Y() + Race.PushY));
  // The driver (not while spinning); before the start and after the finish, coast to a stop or
  // creep on near the first checkpoint.
  if (Driving) {
    if (!Spinning) Drive();
  } else {
    const TCheckpoint* first = Race.Checkpoint(1);
    const bool nearStart = first && std::hypot(X() - first->X, Y() - first->Y) <= kGridReach;
    if (nearStart) {
      Propulsion = kCreep;
    } else if (Speed > Braking / 2) {
      Propulsion = -Braking / 2;
    } else if (Speed < -Braking / 2) {
      Propulsion = Braking / 2;
    }
  }
  // The race distance, for the places and the radar.
  MeasureProgress();
  if (Slot >= 0 && Slot < kEnemySlots && Race.CheckpointCount >= 1 &&
      Race.CheckpointCount <= kMaxCheckpoints) {
    Race.EnemyProgress[Slot] = (FinishCount + 1) * Race.CheckpointDistance[Race.CheckpointCount] + Progress;
  }
  // Traction: in the race, full with a ground sensor on the road (or above the screen), else as
  // it was; half on every other screen.
  if (Race.Phase == TRacePhase::Running) {
    const bool onRoad = (GroundPoints[0] && GroundPoints[0]->OnRoad) ||
                        (GroundPoints[1] && GroundPoints[1]->OnRoad) || Y() < Race.StreamAheadShift;
    if (onRoad) Traction = kOnRoadTraction;
  } else {
    Traction = kOtherStateTraction;
  }
  // Move by the speed before this frame's change.
  const double m = DegToRad(MoveAngle);
  SetX(static_cast<float>(X() + std::cos(m) * Speed));
  SetY(static_cast<float>(Y() + std::sin(m) * Speed));
  MotionStep(TDriverKind::Opponent);
  // The sensors and the contacts take the angle and the corners the motion step has just set.
  PlaceSensors();
  Collide();
  EndFrame();
  PlaceRadarMarker();
}

TEnemyCar::TRequests TEnemyCar::ChooseSpeed(double bearing) const {
  TRequests r;
  const int32_t q = BodyArrow ? RoundedMod360(BodyArrow->Angle) : RoundedMod360(BodyAngle);
  const int32_t p = RoundedMod360(bearing);
  const int32_t g1 = std::abs(p - q);
  const int32_t g2 = std::abs(p + kFullTurn - q);
  const int32_t g3 = std::abs(p - kFullTurn - q);
  if (g1 > kBehindGap && g2 > kBehindGap && g3 > kBehindGap) {
    (Speed > kSlowEnough ? r.Brake : r.Throttle) = true;
  } else if (g1 > kOnCourseGap && g2 > kOnCourseGap && g3 > kOnCourseGap &&
             Speed > kCorneringSpeed - kCorneringSlack * std::cos(DegToRad(g1))) {
    r.Brake = true;
  } else {
    r.Throttle = true;
  }
  return r;
}

TEnemyCar::TRequests TEnemyCar::Drive() {
  TRequests r;
  // The target arrow follows the truck.
  if (TargetArrow) {
    TargetArrow->SetX(static_cast<float>(CentreX()));
    TargetArrow->SetY(static_cast<float>(CentreY() - kTargetArrowUp));
  }
  // The target: the target checkpoint, shifted by this truck's lane.
  const TCheckpoint* target = Race.Checkpoint(TargetCheckpoint);
  if (!target) return r;
  const TPoint t{target->X + LaneOffset, target->Y};
  const TPoint m{CentreX(), CentreY()};
  // Steer toward the target unless it lies in the truck's pixel column or row.
  const int32_t tx = RoundHalfEven(t.X);
  const int32_t ty = RoundHalfEven(t.Y);
  const bool sameColumn =
      tx == RoundHalfEven(m.X) || tx == RoundHalfEven(m.X + 1) || tx == RoundHalfEven(m.X - 1);
  const bool sameRow =
      ty == RoundHalfEven(m.Y + 1) || ty == RoundHalfEven(m.Y - 1) || ty == RoundHalfEven(m.Y);
  if (!sameColumn && !sameRow) {
    const int32_t rounded = RoundedMod360(BodyAngle);
    const double a = DegToRad(rounded < 0 ? BodyAngle + kFullTurn : rounded);
    const TPoint u = UnitVector(m.X - t.X, m.Y - t.Y);
    const double k = u.X * std::sin(a) - std::cos(a) * u.Y;
    if (k > kSteerDeadband) r.Right = true;
    if (k < -kSteerDeadband) r.Left = true;
  }
  // Near the target: on to the next checkpoint (after the last, the first).
  if (std::abs(t.X - m.X) < kTargetReach && std::abs(t.Y - m.Y) < kTargetReach) {
    TargetCheckpoint = TargetCheckpoint == Race.CheckpointCount ? 1 : TargetCheckpoint + 1;
  }
  // Throttle or brake by the bearing to the target, which the target arrow shows.
  const double bearing = Bearing(m, t);
  if (TargetArrow) TargetArrow->Angle = static_cast<float>(bearing);
  const TRequests speed = ChooseSpeed(bearing);
  r.Throttle = speed.Throttle;
  r.Brake = speed.Brake;
  const auto brakeIfFast = [this, &r] {
    if (Speed > kSlowEnough) {
      r.Brake = true;
      r.Throttle = false;
    }
  };
  // Walls seen by the side sensors.
  if (Sensors[kLeftWallSensor].WallHit) {
    r.Right = true;
    r.Left = false;
    Sensors[kLeftWallSensor].WallHit = false;
    brakeIfFast();
  }
  if (Sensors[kRightWallSensor].WallHit) {
    r.Left = true;
    r.Right = false;
    Sensors[kRightWallSensor].WallHit = false;
    brakeIfFast();
  }
  // Trucks ahead.
  ScanAhead();
  TSensor& steer = Sensors[kSteerSensor];
  if (steer.SteerAwayRight) {
    r.Right = true;
    r.Left = false;
  }
  if (steer.SteerAwayLeft) {
    r.Left = true;
    r.Right = false;
  }
  if (Sensors[kBrakeSensor].BrakeAhead) brakeIfFast();
  steer.SteerAwayLeft = false;
  steer.SteerAwayRight = false;
  // The requests go through the same controls as the player's keys.
  if (r.Throttle) Accelerate();
  if (r.Brake) Brake();
  if (r.Left) SteerLeft();
  if (r.Right) SteerRight();
  return r;
}

void TEnemyCar::ScanAhead() {
  TSensor& brake = Sensors[kBrakeSensor];
  TSensor& steer = Sensors[kSteerSensor];
  brake.BrakeAhead = false;
  steer.SteerAwayLeft = false;
  steer.SteerAwayRight = false;
  const TQuad brakeSquare = SquareAround(brake.X, brake.Y, kBrakeSquareHalf);
  const TQuad steerSquare = SquareAround(steer.X, steer.Y, kSteerSquareHalf);
  const auto look = [&](const TCar& other) {
    if (QuadsOverlap(other.Corners, brakeSquare)) brake.BrakeAhead = true;
    if (!QuadsOverlap(other.Corners, steerSquare)) return;
    const TPoint mine = CornerCentre();
    const TPoint theirs = other.CornerCentre();
    const TPoint d = UnitVector(theirs.X - mine.X, theirs.Y - mine.Y);
    const double m = DegToRad(MoveAngle);
    const double k = std::cos(m) * d.Y - std::sin(m) * d.X;
    if (k > 0) {
      steer.SteerAwayLeft = true;
      steer.SteerAwayRight = false;
    } else if (k < 0) {
      steer.SteerAwayRight = true;
      steer.SteerAwayLeft = false;
    }
  };
  if (Race.EnemyCount > 1) {
    for (int32_t j = 0; j < Race.EnemyCount; ++j) {
      const TEnemyCar* other = Race.Enemy(j);
      if (other && other != this) look(*other);
    }
  }
  for (const TPlayer* player : Race.PlayerTrucks()) {
    if (player && !player->Out) look(*player);
  }
}

void TEnemyCar::Collide() {
  // A contact moves only this truck and turns it; the corners stay as the motion step set them, so
  // every test of this frame sees the same quadrilaterals.
  MarkTouchingOpponents(std::nullopt);
  for (int32_t j = 0; j < Race.EnemyCount && j < kTouchingSlots; ++j) {
    if (!Touching[j]) continue;
    if (const TEnemyCar* other = Race.Enemy(j)) RespondToContact(*other, TDriverKind::Opponent);
  }
  TouchingPlayer = false;
  for (const TPlayer* player : Race.PlayerTrucks()) {
    if (!player || player->Out || !QuadsOverlap(Corners, player->Corners)) continue;
    TouchingPlayer = true;
    if (!player->Blinking) RespondToContact(*player, TDriverKind::Opponent);
  }
}

}  // namespace game
