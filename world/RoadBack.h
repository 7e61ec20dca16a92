#pragma once
// A background tile (ground) under the road, 800 x 300, drawn 10 % taller so that rows overlap.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TRoadBack : public TWorldSprite {
 public:
  static constexpr int32_t kKindCount = 4;  // "back1" .. "back4": ground, zone, leaving, entering

  // (x, y) is the tile's top-left. A kind outside 0..3 gives a tile without a picture.
  TRoadBack(engine::TOmegaSprite* sprites, TRace& race, double x, double y, uint8_t kind);
  // Moves with the world (using the previous frame's push) and removes itself below Y 3000.
  void Update(float moveCount) override;
};

}  // namespace game
