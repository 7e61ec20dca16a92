#include "race/EnemyCar.h"

#include "engine/Random.h"
#include "race/Race.h"
#include "world/Arrow.h"
#include "world/RadarCar.h"

#include <cmath>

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
