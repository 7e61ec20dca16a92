#pragma once
// A truck's ground sensor: an invisible point that road pieces mark as on the road each frame.

#include "world/RaceSprite.h"

namespace game {

class TGroundPoint : public TRaceSprite {
 public:
  TGroundPoint(engine::TOmegaSprite* sprites, TRace& race, double x, double y, double angleOffset,
               bool useMenuImages);
  void Update(float moveCount) override {}

  // Set by any road piece whose road area holds the sensor this frame; the truck clears it after
  // reading it.
  bool OnRoad = false;
  // Direction, relative to the truck's body, in which the truck places this sensor.
  double AngleOffset = 0;
};

}  // namespace game
