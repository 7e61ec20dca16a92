#pragma once
// A fixed HUD panel: the speedometer strip along the bottom, the radar strip, or a spare panel.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TPanel : public TRaceSprite {
 public:
  enum : uint32_t { kSpeedometer = 0, kRadar = 1, kSparePanel = 2 };

  // (x, y) is the top-left. A kind outside 0..2 gives a panel without a picture.
  TPanel(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t kind);
  void Update(float moveCount) override {}

  uint32_t Kind = 0;
};

}  // namespace game
