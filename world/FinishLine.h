#pragma once
// The finish line: an invisible turned rectangle across the road near its end. It records every
// truck that crosses it; its picture (TFLineImage) is kept centred on it.

#include "world/Geometry.h"
#include "world/RaceSprite.h"

#include <array>
#include <cstdint>

namespace game {

class TFLineImage;

class TFinishLine : public TWorldSprite {
 public:
  // (x, y) is the centre.
  TFinishLine(engine::TOmegaSprite* sprites, TRace& race, double x, double y, double lineAngle);
  // Moves with the world, carries its picture, and records the crossings: each opponent once, in
  // crossing order, while the finishers table has room; the player's finish ends the race.
  void Update(float moveCount) override;

  double LineAngle = 0;
  TQuad Corners{};
  std::array<double, 4> CornerAngles{};
  TFLineImage* Picture = nullptr;
};

// The chequered picture drawn over the finish line.
class TFLineImage : public TRaceSprite {
 public:
  // (x, y) is the centre.
  TFLineImage(engine::TOmegaSprite* sprites, TRace& race, float x, float y);
  void Update(float moveCount) override {}
};

}  // namespace game
