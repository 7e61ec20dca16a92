#pragma once
// A computer-driven truck. It moves itself on the screen and is carried by the world scroll.
//
// Built here: creation (slot, number, target, lane, sensors, target arrow, radar marker) and
// PlaceSensors. The per-frame Update (lane changes, driver, avoidance scan, motion, collisions
// with other trucks) belongs to the truck behaviour.

#include "race/Car.h"

#include <array>
#include <cstdint>

namespace game {

class TArrow;

// A look-ahead point of an opponent.
struct TSensor {
  double X = 0;  // the point on the screen
  double Y = 0;
  double Radius = 0;       // from the truck's rotation centre
  double AngleOffset = 0;  // added to the sprite angle; 90 points along the body
  bool SteerAwayRight = false;
  bool SteerAwayLeft = false;
  bool WallHit = false;  // set by walls (sensors 0 and 1), read and cleared by the driver
  bool BrakeAhead = false;
};

class TEnemyCar : public TCar {
 public:
  // Sensors: 0 and 1 look 15 degrees left and right of the body for walls, 2 straight ahead for
  // trucks to steer round, 3 straight ahead for trucks to brake for.
  static constexpr int32_t kSensorCount = 4;

  // The name is always "enemycar"; the race's EnemyCount grows by one. The caller stores the truck
  // in Enemies[slot].
  TEnemyCar(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t carType, int32_t slot,
            double angle, bool useMenuImages, int32_t number);

  // Puts every sensor at the rotation centre plus its radius along sprite angle + its offset.
  void PlaceSensors();

  int32_t Slot = 0;  // index in Enemies
  int32_t TargetCheckpoint = 1;
  TArrow* TargetArrow = nullptr;
  bool TouchingPlayer = false;
  std::array<TSensor, kSensorCount> Sensors{};
  bool Driving = false;  // false until the start signal and after crossing the finish line
  int32_t Number = 0;    // Slot + 1
  double LaneOffset = 0;
  int32_t LanePeriod = 0;
  int32_t LaneTimer = 0;
  // The race time at this truck's crossing of the finish line.
  int32_t FinishMinutes = 0;
  int32_t FinishSeconds = 0;
  int32_t FinishHundredths = 0;
};

}  // namespace game
