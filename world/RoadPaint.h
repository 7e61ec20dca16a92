#pragma once
// A flat decoration on the ground: a start-grid mark, the start line, or roadside scenery (trees,
// desert, houses), turned by an angle about its centre.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TRoadPaint : public TWorldSprite {
 public:
  enum : int32_t { kGridMark = 0, kStartLine = 1, kScenery = 2 };

  // (x, y) is the centre; scenery adds a random jitter of up to 20 pixels on each axis. The
  // background argument is accepted for the scenery's ground zone and not used.
  TRoadPaint(engine::TOmegaSprite* sprites, TRace& race, double x, double y, double angle, int32_t kind,
             uint8_t background);
  // Moves with the world and removes itself below Y 2000.
  void Update(float moveCount) override;
};

}  // namespace game
