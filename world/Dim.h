#pragma once
// A smoke puff behind a sliding truck: five tiles, fading, one every three frames.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TDim : public TRaceSprite {
 public:
  // (x, y) is the centre. With menu pictures the puff stays hidden.
  TDim(engine::TOmegaSprite* sprites, TRace& race, double x, double y, bool useMenuImages);
  void Update(float moveCount) override;

  int32_t PuffFrame = 1;
};

}  // namespace game
