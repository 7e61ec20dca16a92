/*
 * Sets up a truck's direction arrow, which stays hidden until code elsewhere shows it.
 */
#include "world/Arrow.h"

#include "race/Race.h"

namespace game {

namespace {
constexpr int32_t kArrowZ = 510;
}

TArrow::TArrow(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t tile,
               bool useMenuImages)
    : TRaceSprite(sprites, race) {
  UseImage(useMenuImages ? race.MenuImage("arrows") : race.RaceImage("arrows"));
  SetName("arrow");
  SetZ(kArrowZ);
  // The pivot is the middle of the left edge, so turning the arrow swings it round that point.
  RotationCenterX = 0;
  RotationCenterY = 0.5f;
  SetX(static_cast<float>(x));
  SetY(static_cast<float>(y));
  SetPatternIndex(tile);
  Visible = false;
}

}  // namespace game
