#pragma once
// A truck's marker on the radar strip; its truck moves it up as it gets along the road.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TRadarCar : public TRaceSprite {
 public:
  enum : int32_t { kPlayerMarker = 0, kOpponentMarker = 1 };

  // (x, y) is the centre.
  TRadarCar(engine::TOmegaSprite* sprites, TRace& race, float x, float y, int32_t kind);
  void Update(float moveCount) override {}  // moved by its truck
};

}  // namespace game
