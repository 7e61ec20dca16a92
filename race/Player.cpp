#include "race/Player.h"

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
constexpr double kCheckpointReach = 200;
// Contacts with opponents: tested within this distance between centres, damaging at closing
// speeds between the two.
constexpr double kContactRange = 200;
constexpr double kDamageMinClosing = 4;
constexpr double kDamageMaxClosing = 10;
constexpr double kClosingPerDamage = 5;
}  // namespace

TPlayer::TPlayer(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t carType,
                 double angle, bool useMenuImages, int32_t driver)
    : TCar(sprites, race, x, y, carType, "player", angle, useMenuImages,
           driver == 1 ? race.Second.Pattern : race.TruckPattern) {
  SetName("player");
  Driver = driver;
  MovesWorld = driver == 0;
  FinishCount = 0;
  PlaceTracking = true;
  WrongWay = 0;
  NextCheckpoint = 1;
  Racing = true;
  Spinning = false;
  SpinDecay = kPlayerSpinDecay;
  RadarMarker = sprites->Make<TRadarCar>(race, kRadarX, kRadarStartY, TRadarCar::kPlayerMarker);
}

bool TPlayer::Protected() const {
  return Blinking || Race.Phase != TRacePhase::Running || Race.RaceFinished || !Racing || WreckFrame >= 0;
}

void TPlayer::Damage(int32_t amount) {
  if (amount <= 0 || Protected()) return;
  if (Health - amount > 0) {
    Health -= amount;
  } else {
    Race.CrashPendingOf(Driver) = true;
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
  TDriverInput& input = Race.Input[static_cast<size_t>(Driver)];
  if (input.IsHeld(TControl::Accelerate)) {
    Accelerate();
  } else if (input.IsHeld(TControl::Brake)) {
    Brake();
  }
  const bool canSteer = std::abs(Speed) > kSteerMinSpeed;
  if (input.IsHeld(TControl::Right) && canSteer) {
    SteerRight();
  } else if (input.IsHeld(TControl::Left) && canSteer) {
    SteerLeft();
  }
  if (input.IsHeld(TControl::Handbrake)) {
    Skidding = true;
    if (Speed > Braking) {
      Propulsion = -Braking;
    } else if (Speed < -Braking) {
      Propulsion = Braking;
    }
  }
  for (const TControl c : {TControl::Accelerate, TControl::Brake}) {
    if (input.TakeRelease(c)) Propulsion = 0;
  }
  for (const TControl c : {TControl::Left, TControl::Right, TControl::Handbrake}) input.TakeRelease(c);
}

void TPlayer::UpdatePlace() {
  if (!PlaceTracking) return;
  const double mine = Race.ProgressOf(Driver);
  int32_t ahead = 0;
  for (int32_t i = 0; i < Race.EnemyCount && i < kEnemySlots; ++i) {
    if (Race.EnemyProgress[i] > mine) ++ahead;
  }
  if (const TPlayer* other = OtherPlayer()) {
    if (Race.ProgressOf(other->Driver) > mine) ++ahead;
  }
  Place = std::min(1 + ahead, Race.EnemyCount + std::max(1, Race.PlayerCount));
}

TPlayer* TPlayer::OtherPlayer() const {
  TPlayer* other = Race.PlayerTruck(1 - Driver);
  return other && other != this && !other->Out ? other : nullptr;
}

void TPlayer::RespondTo(const TCar& other) {
  const double closing = RespondToContact(other, TDriverKind::Player);
  if (closing > kDamageMinClosing && closing < kDamageMaxClosing)
    Damage(RoundHalfEven(closing / kClosingPerDamage));
}

void TPlayer::CollideWithOpponents() {
  if (Race.EnemyCount > 0) {
    MarkTouchingOpponents(kContactRange);
    if (!Blinking) {
      for (int32_t j = 0; j < Race.EnemyCount && j < kTouchingSlots; ++j) {
        if (!Touching[j]) continue;
        if (const TEnemyCar* enemy = Race.Enemy(j)) RespondTo(*enemy);
      }
    }
  }
  // The two players' trucks meet as any two trucks do; a blinking one passes through.
  TouchingOther = false;
  if (TPlayer* other = OtherPlayer()) {
    TouchingOther = std::hypot(other->CentreX() - CentreX(), other->CentreY() - CentreY()) < kContactRange &&
                    QuadsOverlap(Corners, other->Corners);
    if (TouchingOther && !Blinking && !other->Blinking) RespondTo(*other);
  }
}

void TPlayer::TrackWrongWay() {
  // The sprite angle is the heading minus 90, so this is the speed's component down the screen.
  const double v = std::cos(DegToRad(Angle)) * Speed;
  if (WrongWay - v <= 0) WrongWay -= v;
  BackwardSpeed = v;
}

void TPlayer::Update(float) {
  if (!MovesWorld) {
    // Carried by the world, as the opponents are.
    SetX(static_cast<float>(X() + Race.ScrollX));
    SetY(static_cast<float>(Y() + Race.ScrollY));
    SetX(static_cast<float>(X() + Race.PushX));
    SetY(static_cast<float>(Y() + Race.PushY));
  }
  if (Out) {
    // Out of the race: hidden where it stopped, its player watching the other truck.
    Speed = 0;
    Propulsion = 0;
    TouchingOther = false;
    Visible = false;
    if (Shadow) Shadow->Visible = false;
    EndFrame();
    return;
  }
  Blink();
  // The controls, or coasting without them.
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
  // The race distance and the place.
  MeasureProgress();
  if (Race.CheckpointCount >= 1 && Race.CheckpointCount <= kMaxCheckpoints) {
    Race.ProgressOf(Driver) = Race.CheckpointDistance[Race.CheckpointCount] + Progress;
  }
  UpdatePlace();
  // Traction: full with a ground sensor on the road, a fifth off it.
  const bool onRoad =
      (GroundPoints[0] && GroundPoints[0]->OnRoad) || (GroundPoints[1] && GroundPoints[1]->OnRoad);
  Traction = onRoad ? kOnRoadTraction : kOffRoadTraction;
  // The world moves against the truck, by the speed before this frame's change (or the truck
  // moves itself on the world).
  if (MovesWorld) {
    Race.ScrollX = -std::cos(DegToRad(MoveAngle)) * Speed;
    Race.ScrollY = -std::sin(DegToRad(MoveAngle)) * Speed;
  } else {
    SetX(static_cast<float>(X() + std::cos(DegToRad(MoveAngle)) * Speed));
    SetY(static_cast<float>(Y() + std::sin(DegToRad(MoveAngle)) * Speed));
  }
  MotionStep(TDriverKind::Player);
  // This frame's push is gathered anew, from the contacts below on; the background tiles move by
  // the one before.
  if (MovesWorld) {
    Race.LastPushX = Race.PushX;
    Race.LastPushY = Race.PushY;
    Race.PushX = 0;
    Race.PushY = 0;
  }
  CollideWithOpponents();
  // The spin winds down once more here, spinning or not.
  DecaySpin();
  // (The road ahead is streamed after the sprites' pass, not here.)
  EndFrame();
  TrackWrongWay();
  // The checkpoint to aim for moves on once this one is within reach (the last one stays).
  if (const TCheckpoint* next = Race.Checkpoint(NextCheckpoint)) {
    if (std::abs(next->X - CentreX()) < kCheckpointReach &&
        std::abs(next->Y - CentreY()) < kCheckpointReach && NextCheckpoint < Race.CheckpointCount) {
      ++NextCheckpoint;
    }
  }
  PlaceRadarMarker();
}

}  // namespace game
