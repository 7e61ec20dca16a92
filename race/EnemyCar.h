#pragma once
// A computer-driven truck. It moves itself on the screen and is carried by the world scroll.
//
// Each frame it turns round when left far behind, changes lanes now and then, drives toward its
// target checkpoint (or coasts when not racing), keeps its race distance, moves, and bumps away
// from the trucks it touches. It takes no damage.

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

  void Update(float moveCount) override;

  // Puts every sensor at the rotation centre plus its radius along sprite angle + its offset.
  void PlaceSensors();

  // SquareAround(sensor k, half) and its disk: every wall tests the side sensors in every frame, so
  // they are kept while the sensor stays where it is.
  struct TSensorSquare {
    double X = 0;
    double Y = 0;
    double Half = 0;
    TQuad Square{};
    TQuadDisk Disk;
    bool Valid = false;
  };
  const TSensorSquare& SensorSquare(int32_t k, double half) const;

  // The driver's four requests of one frame.
  struct TRequests {
    bool Throttle = false;
    bool Brake = false;
    bool Left = false;
    bool Right = false;
  };
  // Decides this frame's requests (steering toward the target, target advance, speed choice, walls
  // and trucks ahead) and applies them through the shared controls.
  TRequests Drive();
  // Throttle or brake from the bearing to the target (degrees) and the body direction of the last
  // frame: brake above speed 2 when the target is behind, brake when off course and too fast.
  TRequests ChooseSpeed(double bearing) const;
  // Marks sensor 3's BrakeAhead and sensor 2's SteerAway requests from the other trucks.
  void ScanAhead();
  // Touching flags and the bump away from every other opponent and the player (unless it blinks):
  // this truck moves itself away and turns a little (RespondToContact).
  void Collide();

  int32_t Slot = 0;  // index in Enemies
  int32_t TargetCheckpoint = 1;
  TArrow* TargetArrow = nullptr;
  bool TouchingPlayer = false;
  std::array<TSensor, kSensorCount> Sensors{};
  mutable std::array<TSensorSquare, 2> sensorSquares_{};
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
