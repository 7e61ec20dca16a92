#pragma once
// A truck's shadow; the truck keeps it 2 pixels right of and below itself, at its own angle.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TCarTen : public TRaceSprite {
 public:
  // (x, y) is the centre; kind 1..5 is the truck type + 1 ("carten1".."carten5"); 0: no picture.
  TCarTen(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t kind);
  void Update(float moveCount) override {}  // moved by its truck
};

}  // namespace game
