#pragma once
// The arrows turning over the start grid until the race starts (one degree a frame).

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TBegArrows : public TRaceSprite {
 public:
  // (x, y) is the centre; the kind is accepted and not used.
  TBegArrows(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t kind);
  void Update(float moveCount) override;
};

}  // namespace game
