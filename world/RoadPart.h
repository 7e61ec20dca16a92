#pragma once
// A 300-pixel road piece. Building one lays its background tiles, its four walls, its roadside
// scenery and, when asked, a bonus; each of those then moves and dies by itself. Every frame the
// piece marks the trucks' ground sensors that lie on its road area.

#include "world/Geometry.h"
#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TGroundPoint;

class TRoadPart : public TWorldSprite {
 public:
  // (x, y) is the road's centre line on the piece's bottom edge (its entry). Kinds outside 0..6
  // build a bare piece: no picture, tiles, walls or scenery, and no ground test.
  TRoadPart(engine::TOmegaSprite* sprites, TRace& race, float x, float y, int32_t kind, bool withBonus);
  // Moves with the world, runs the ground test and removes itself below Y 3000.
  void Update(float moveCount) override;

  // The driveable area this frame: a trapezoid from the entry (bottom) to the exit (top).
  TQuad RoadArea() const;
  // Marks the sensor on the road when its 4 x 4 probe overlaps the road area.
  void TestSensor(TGroundPoint* sensor, const TQuad& area) const;

  double HalfWidth = 0;
  double ExitOffset = 0;
  double EntryOffset = 0;
  uint32_t Kind = 0;

 private:
  bool known_ = false;
};

}  // namespace game
