#include "race/Player.h"

#include "platform/Backend.h"
#include "race/EnemyCar.h"
#include "race/Race.h"
#include "world/CarTen.h"
#include "world/GroundPoint.h"
#include "world/RadarCar.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr double kRadarX = 774;
constexpr double kRadarStartY = 500;
constexpr int32_t kFullHealth = 100;
constexpr double kPlayerSpinDecay = 0.06;
constexpr int32_t kBlinkToggleEvery = 10;
// Below this speed either way the steering keys do nothing.
constexpr double kSteerMinSpeed = 0.3;
constexpr double kOnRoadTraction = 1.0;
constexpr double kOffRoadTraction = 0.2;
constexpr double kShadowOffset = 2;
constexpr double kCheckpointReach = 200;
// Contacts with opponents.
constexpr double kContactRange = 200;
constexpr double kPushBase = 0.5;
constexpr double kPushScale = 3;
constexpr double kContactSpeedKeep = 0.99;
constexpr double kContactTurn = 1.5;
constexpr double kDamageMinClosing = 4;
constexpr double kDamageMaxClosing = 10;
constexpr double kClosingPerDamage = 5;
// The radar marker climbs until it has passed this height; it is placed against the distance of
// the tenth checkpoint before the last.
constexpr double kRadarTopY = 168;
constexpr double kRadarBottomY = 335;
constexpr double kRadarTravel = 170;
constexpr int32_t kRadarCheckpointsBeforeLast = 10;
}  // namespace

TPlayer::TPlayer(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t carType,
                 double angle, bool useMenuImages)
    : TCar(sprites, race, x, y, carType, "player", angle, useMenuImages, race.TruckPattern) {
  SetName("player");
  FinishCount = 0;
  PlaceTracking = true;
  WrongWay = 0;
  NextCheckpoint = 1;
  Racing = true;
  Spinning = false;
  SpinDecay = kPlayerSpinDecay;
  Slowed = false;
  SlowFrames = 0;
  RadarMarker = sprites->Make<TRadarCar>(race, kRadarX, kRadarStartY, TRadarCar::kPlayerMarker);
}

bool TPlayer::Protected() const {
  return Blinking || Race.CurrentScreenState() != kStateRace || Race.RaceFinished;
}

void TPlayer::Damage(int32_t amount) {
  if (amount <= 0 || Protected()) return;
  if (Health - amount > 0) {
    Health -= amount;
  } else {
    Race.CrashPending = true;
  }
}

void TPlayer::Repair(int32_t amount) {
  if (amount <= 0 || Protected()) return;
  Health = std::min(kFullHealth, Health + amount);
}

void TPlayer::StartBlinking() {
  BlinkFrames = kBlinkFrames;
  BlinkCounter = 0;
  Blinking = true;
}

bool TPlayer::KeyDown(int key) const {
  return Race.KeysDown && (*Race.KeysDown)[static_cast<size_t>(key)];
}

bool TPlayer::TakeRelease(int key) {
  if (!Race.KeysReleased || !(*Race.KeysReleased)[static_cast<size_t>(key)]) return false;
  (*Race.KeysReleased)[static_cast<size_t>(key)] = false;
  if (Race.KeysDown) (*Race.KeysDown)[static_cast<size_t>(key)] = false;
  return true;
}

void TPlayer::Blink() {
  if (!Blinking) return;
  if (BlinkCounter % kBlinkToggleEvery == 0) {
    Visible = !Visible;
    if (Shadow) Shadow->Visible = Visible;
  }
  if (BlinkCounter < BlinkFrames) {
    ++BlinkCounter;
  } else {
    Blinking = false;
    Visible = true;
    if (Shadow) Shadow->Visible = true;
  }
}

void TPlayer::ReadControls() {
  namespace vk = platform::vk;
  if (KeyDown(vk::kUp)) {
    Accelerate();
  } else if (KeyDown(vk::kDown)) {
    Brake();
  }
  const bool canSteer = std::abs(Speed) > kSteerMinSpeed;
  if (KeyDown(vk::kRight) && canSteer) {
    SteerRight();
  } else if (KeyDown(vk::kLeft) && canSteer) {
    SteerLeft();
  }
  if (KeyDown(vk::kSpace) || KeyDown(vk::kControl)) {
    Skidding = true;
    if (Speed > Braking) {
      Propulsion = -Braking;
    } else if (Speed < -Braking) {
      Propulsion = Braking;
    }
  }
  for (const int key : {vk::kUp, vk::kDown}) {
    if (TakeRelease(key)) Propulsion = 0;
  }
  for (const int key : {vk::kLeft, vk::kRight, vk::kSpace, vk::kControl}) TakeRelease(key);
}

void TPlayer::UpdatePlace() {
  if (!PlaceTracking) return;
  int32_t ahead = 0;
  for (int32_t i = 0; i < Race.EnemyCount && i < kEnemySlots; ++i) {
    if (Race.EnemyProgress[i] > Race.PlayerProgress) ++ahead;
  }
  Place = std::min(1 + ahead, Race.EnemyCount + 1);
}

void TPlayer::RespondTo(const TEnemyCar& opponent) {
  const double s = Speed;
  const double m = DegToRad(MoveAngle);
  const double s2 = opponent.Speed;
  const double m2 = DegToRad(opponent.MoveAngle);
  const double vx = s * std::cos(m), vy = s * std::sin(m);
  const double v2x = s2 * std::cos(m2), v2y = s2 * std::sin(m2);
  double ux = 0, uy = 0;
  AwayFrom(opponent, ux, uy);
  // The push follows the opponent's heading: a moving opponent shoves harder along its way.
  const double hx = s2 != 0 ? std::cos(m2) : 0;
  const double hy = s2 != 0 ? std::sin(m2) : 0;
  Race.PushX -= (std::abs(hx / 2) + kPushBase) * kPushScale * ux;
  Race.PushY -= (std::abs(hy / 2) + kPushBase) * kPushScale * uy;
  Speed *= kContactSpeedKeep;
  const double k = vx * v2y - vy * v2x;
  if (k > 0) {
    MoveAngle += kContactTurn;
    BodyAngle += kContactTurn;
  } else if (k < 0) {
    MoveAngle -= kContactTurn;
    BodyAngle -= kContactTurn;
  }
  const double closing = std::hypot(v2x - vx, v2y - vy);
  if (closing > kDamageMinClosing && closing < kDamageMaxClosing)
    Damage(RoundHalfEven(closing / kClosingPerDamage));
}

void TPlayer::CollideWithOpponents() {
  if (Race.EnemyCount <= 0) return;
  Touching.fill(false);
  for (int32_t j = 0; j < Race.EnemyCount && j < kTouchingSlots; ++j) {
    const TEnemyCar* enemy = Race.Enemy(j);
    if (!enemy) continue;
    const double d = std::hypot(enemy->CentreX() - CentreX(), enemy->CentreY() - CentreY());
    if (d < kContactRange && QuadsOverlap(Corners, enemy->Corners)) Touching[j] = true;
  }
  if (Blinking) return;
  for (int32_t j = 0; j < Race.EnemyCount && j < kTouchingSlots; ++j) {
    if (!Touching[j]) continue;
    if (const TEnemyCar* enemy = Race.Enemy(j)) RespondTo(*enemy);
  }
}

void TPlayer::TrackWrongWay() {
  // The sprite angle is the heading minus 90, so this is the speed's component down the screen.
  const double v = std::cos(DegToRad(Angle)) * Speed;
  if (WrongWay - v <= 0) WrongWay -= v;
  BackwardSpeed = v;
}

void TPlayer::UpdateRadarMarker() {
  if (!RadarMarker || RadarMarker->Y() <= kRadarTopY) return;
  const int32_t k = Race.CheckpointCount - kRadarCheckpointsBeforeLast;
  if (k < 1 || k > kMaxCheckpoints || Race.CheckpointDistance[k] <= 0) return;
  RadarMarker->SetY(static_cast<float>(kRadarBottomY - Progress / Race.CheckpointDistance[k] * kRadarTravel));
}

void TPlayer::Update(float) {
  // 1.
  Blink();
  // 2. The controls, or coasting without them.
  if (ControlEnabled) {
    if (!Spinning) ReadControls();
  } else {
    Propulsion = 0;
    if (Speed > Braking) {
      Speed -= Braking;
    } else if (Speed < -Braking) {
      Speed += Braking;
    }
  }
  // 3., 4.
  MeasureProgress();
  if (Race.CheckpointCount >= 1 && Race.CheckpointCount <= kMaxCheckpoints) {
    Race.PlayerProgress = Race.CheckpointDistance[Race.CheckpointCount] + Progress;
  }
  UpdatePlace();
  // 5.
  const bool onRoad =
      (GroundPoints[0] && GroundPoints[0]->OnRoad) || (GroundPoints[1] && GroundPoints[1]->OnRoad);
  Traction = onRoad ? kOnRoadTraction : kOffRoadTraction;
  // 6. The world moves against the truck, by the speed before this frame's change.
  Race.ScrollX = -std::cos(DegToRad(MoveAngle)) * Speed;
  Race.ScrollY = -std::sin(DegToRad(MoveAngle)) * Speed;
  // 7.
  MotionStep(TDriverKind::Player);
  // 8.
  Race.LastPushX = Race.PushX;
  Race.LastPushY = Race.PushY;
  Race.PushX = 0;
  Race.PushY = 0;
  // 9.
  CollideWithOpponents();
  // 10. The spin winds down once more here, spinning or not.
  DecaySpin();
  // 11. (The road ahead is streamed after the sprites' pass.)
  // 12. The road pieces mark the sensors again in their next update.
  for (TGroundPoint* point : GroundPoints) {
    if (point) point->OnRoad = false;
  }
  // 13.
  if (Shadow) {
    Shadow->SetX(static_cast<float>(X() + kShadowOffset));
    Shadow->SetY(static_cast<float>(Y() + kShadowOffset));
    Shadow->Angle = Angle;
  }
  // 14.
  TrackWrongWay();
  // 15.
  if (const TCheckpoint* next = Race.Checkpoint(NextCheckpoint)) {
    if (std::abs(next->X - CentreX()) < kCheckpointReach &&
        std::abs(next->Y - CentreY()) < kCheckpointReach && NextCheckpoint < Race.CheckpointCount) {
      ++NextCheckpoint;
    }
  }
  // 16.
  UpdateRadarMarker();
}

}  // namespace game
