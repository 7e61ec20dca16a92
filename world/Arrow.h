#pragma once
// A hidden direction arrow of a truck: the truck turns it to its body, travel or target angle.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TArrow : public TRaceSprite {
 public:
  // (x, y) is the top-left; tile picks the arrow.
  TArrow(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t tile, bool useMenuImages);
  void Update(float moveCount) override {}  // moved by its truck
};

}  // namespace game
