#include "race/Player.h"

#include "race/Race.h"
#include "world/RadarCar.h"

#include <algorithm>

namespace game {

namespace {
constexpr double kRadarX = 774;
constexpr double kRadarStartY = 500;
constexpr int32_t kFullHealth = 100;
constexpr double kPlayerSpinDecay = 0.06;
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

}  // namespace game
