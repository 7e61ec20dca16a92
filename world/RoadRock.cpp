#include "world/RoadRock.h"

#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/RaceBuild.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

namespace {

constexpr int32_t kRoadRockZ = 28;
constexpr double kRemoveBelowY = 3000;
constexpr double kDamagePerSpeed = 3;
// The side sensors watch an 80 x 80 square.
constexpr double kSensorHalf = 40;
constexpr int32_t kWallSensors = 2;

}  // namespace

TWallHit WallResponse(const TPoint& truckCentre, double speed, double moveAngle, const TPoint& wallCentre,
                      double wallAngle) {
  const double s0 = speed;
  const double a = DegToRad(moveAngle);
  const double vx = std::cos(a) * s0;
  const double vy = std::sin(a) * s0;

  double nx = wallCentre.X - truckCentre.X;
  double ny = wallCentre.Y - truckCentre.Y;
  const double nl = std::sqrt(nx * nx + ny * ny);
  if (nl == 0) {
    nx = ny = 1;
  } else {
    nx /= nl;
    ny /= nl;
  }
  double ux = 1, uy = 1;
  if (s0 != 0) {
    ux = vx / s0;
    uy = vy / s0;
  }

  TWallHit hit;
  hit.PushX = 2 * nx * (std::fabs(ux / 2) + 0.5);
  hit.PushY = 2 * ny * (std::fabs(uy / 2) + 0.5);

  const double w = DegToRad(wallAngle);
  const double side = vx * std::sin(w) + vy * std::cos(w);
  const double turn = 2 * (2 - 2 * (nx * uy - ny * ux));
  hit.Turn = side >= 0 ? turn : -turn;

  double s = s0 * ((0.5 - nx * ux - ny * uy) / 2 + 0.7);
  if (s > s0) s = s0;
  if (s0 < 0 && s < s0) s = s0;
  hit.Speed = s;
  hit.Damage = RoundHalfEven(s0 * kDamagePerSpeed);
  return hit;
}

TRoadRock::TRoadRock(engine::TOmegaSprite* sprites, TRace& race, float x, float y, int32_t kind,
                     double wallAngle)
    : TWorldSprite(sprites, race) {
  Kind = kind;
  SetZ(kRoadRockZ);
  SetName("roadrock");
  WallAngle = wallAngle;
  if (kind == kStraightWall) UseImage(race.RaceImage("wall1"));
  if (kind == kDiagonalWall) UseImage(race.RaceImage("wall2"));
  Angle = static_cast<float>(WallAngle);
  SetPatternIndex(0);
  SetX(static_cast<float>(x - Width() / 2.0));
  SetY(static_cast<float>(y - Height() / 2.0));
  Corners = RectQuad(X(), Y(), Width(), Height());
  CornerAngles = CornerAnglesFor(Width(), Height());
  RotationCenterX = RotationCenterY = 0.5f;
}

void TRoadRock::Update(float) {
  MoveWithWorld();

  const double w = Width();
  const double h = Height();
  const TPoint c = Centre();
  const double radius = std::sqrt(w * w / 4 + h * h / 4);
  // A wall keeps its size and angle: the corners' offsets from the centre are worked out again only
  // when they change.
  const double shape[2] = {radius, static_cast<double>(Angle)};
  if (!offsetsValid_ || std::memcmp(shape, offsetsFor_, sizeof shape) != 0) {
    cornerOffsets_ = CornerOffsets(radius, Angle, CornerAngles);
    std::memcpy(offsetsFor_, shape, sizeof shape);
    offsetsValid_ = true;
  }
  Corners = OffsetCorners(c.X, c.Y, cornerOffsets_);
  const TQuadDisk disk = QuadDisk(Corners);

  const int32_t opponents = std::min(Race.EnemyCount, kHitFlagSlots);
  for (int32_t i = 0; i < opponents; ++i) {
    HitFlags[i] = false;
    const TEnemyCar* enemy = Race.Enemy(i);
    if (!enemy) continue;
    // Only opponents near enough to touch are tested: two quads overlap only when their centres lie
    // closer than the circles around them. (A fixed distance between offset corners missed trucks
    // touching a wall's far end or its left side, and they drove through.)
    const TCar::TCornerReach& reach = enemy->CornerReach();
    const TPoint& e = reach.Centre;
    // The distance is at least the larger of the two differences: far ones are passed by without it.
    const double dx = c.X - e.X;
    const double dy = c.Y - e.Y;
    if (std::max(std::fabs(dx), std::fabs(dy)) > radius + reach.Reach) continue;
    if (std::hypot(dx, dy) <= radius + reach.Reach)
      HitFlags[i] = QuadsOverlap(Corners, disk, enemy->Corners, enemy->CornerDisk());
  }
  for (int32_t i = 0; i < opponents; ++i) {
    if (!HitFlags[i]) continue;
    if (TEnemyCar* enemy = Race.Enemy(i)) HitOpponent(*enemy);
  }
  PlayerHit = false;
  for (TPlayer* player : Race.PlayerTrucks()) {
    if (!player || player->Out || !QuadsOverlap(Corners, disk, player->Corners, player->CornerDisk()))
      continue;
    PlayerHit = true;
    HitPlayer(*player);
  }

  MarkSensors(disk);

  if (Y() > kRemoveBelowY + Race.KeepBelowShift) Kill();
}

void TRoadRock::HitOpponent(TCar& truck) {
  const TWallHit hit =
      WallResponse({truck.CentreX(), truck.CentreY()}, truck.Speed, truck.MoveAngle, Centre(), Angle);
  truck.SetX(static_cast<float>(truck.X() - hit.PushX));
  truck.SetY(static_cast<float>(truck.Y() - hit.PushY));
  truck.MoveAngle += hit.Turn;
  truck.BodyAngle += hit.Turn;
  truck.Speed = hit.Speed;
}

void TRoadRock::HitPlayer(TPlayer& player) {
  const TWallHit hit =
      WallResponse({player.CentreX(), player.CentreY()}, player.Speed, player.MoveAngle, Centre(), Angle);
  if (player.MovesWorld) {
    ShiftWorld(Race, hit.PushX, hit.PushY);
  } else {
    player.SetX(static_cast<float>(player.X() - hit.PushX));
    player.SetY(static_cast<float>(player.Y() - hit.PushY));
  }
  player.MoveAngle += hit.Turn;
  player.BodyAngle += hit.Turn;
  player.Speed = hit.Speed;
  player.Damage(hit.Damage);
}

double TRoadRock::Depth(double x, double y) const {
  const TPoint c = Centre();
  const double a = DegToRad(Angle);
  const double rx = x - c.X;
  const double ry = y - c.Y;
  const double across = std::abs(rx * std::cos(a) + ry * std::sin(a));
  const double along = std::abs(-rx * std::sin(a) + ry * std::cos(a));
  return std::min(Width() / 2.0 - across, Height() / 2.0 - along);
}

void TRoadRock::MarkSensors(const TQuadDisk& disk) {
  // Walls only ever set the side sensors' flags; the driver clears what it has read, so a wall
  // further down the sprite list cannot wipe out another wall's mark. When a wall reaches both
  // sensors' squares it marks only the one on its side, the one lying deeper in it: marking both,
  // the right sensor's mark would win and steer trucks into walls on their left.
  for (int32_t i = 0; i < Race.EnemyCount; ++i) {
    TEnemyCar* enemy = Race.Enemy(i);
    if (!enemy) continue;
    bool reached[kWallSensors] = {};
    for (int32_t k = 0; k < kWallSensors; ++k) {
      const TEnemyCar::TSensorSquare& square = enemy->SensorSquare(k, kSensorHalf);
      reached[k] = QuadsOverlap(square.Square, square.Disk, Corners, disk);
    }
    if (reached[0] && reached[1]) {
      const bool leftDeeper =
          Depth(enemy->Sensors[0].X, enemy->Sensors[0].Y) >= Depth(enemy->Sensors[1].X, enemy->Sensors[1].Y);
      reached[leftDeeper ? 1 : 0] = false;
    }
    for (int32_t k = 0; k < kWallSensors; ++k) {
      if (reached[k]) enemy->Sensors[k].WallHit = true;
    }
  }
}

}  // namespace game
