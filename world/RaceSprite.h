#pragma once
// Base classes of the race's sprites. TRaceSprite gives a sprite its race context; TWorldSprite
// marks the objects that lie on the ground and move with the world as a whole (road pieces,
// background tiles, decorations, walls, bonuses, the finish line): ShiftWorld moves exactly these.

#include "engine/OmegaSprite.h"

namespace engine {
class TImageListItem;
}

namespace game {

class TRace;

class TRaceSprite : public engine::TSprite {
 public:
  TRaceSprite(engine::TOmegaSprite* engine, TRace& race) : TSprite(engine), Race(race) {}

  TRace& Race;

 protected:
  // Binds the picture and takes its tile size; a missing picture leaves the sprite without one
  // (it is then simply not drawn).
  void UseImage(engine::TImageListItem* item);
  // Puts the sprite's centre on (x, y) for its current size.
  void CentreOn(double x, double y);
};

class TWorldSprite : public TRaceSprite {
 public:
  using TRaceSprite::TRaceSprite;

  // Adds this frame's scroll, then this frame's push, to the position.
  void MoveWithWorld();
  void ShiftBy(double dx, double dy);
};

}  // namespace game
