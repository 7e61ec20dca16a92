#pragma once
// The reversing lamp on the speedometer strip: lit while the player's truck moves backwards.

#include "world/RaceSprite.h"

namespace game {

class TRadarArrow : public TRaceSprite {
 public:
  // (x, y) is the centre.
  TRadarArrow(engine::TOmegaSprite* sprites, TRace& race, double x, double y);
  void Update(float moveCount) override;
};

}  // namespace game
