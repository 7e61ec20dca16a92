/*
 * Keeps a centred sprite spinning over the start grid; nothing here wraps the angle or removes the
 * sprite, and a full turn takes 360 updates at any frame time.
 */
#include "world/BegArrows.h"

#include "race/Race.h"

namespace game {

namespace {
constexpr int32_t kArrowsZ = 550;
constexpr float kDegreesPerFrame = 1;
}  // namespace

TBegArrows::TBegArrows(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t)
    : TRaceSprite(sprites, race) {
  UseImage(race.RaceImage("begarrows"));
  SetName("begarrows");
  SetPatternIndex(0);
  Angle = 0;
  RotationCenterX = RotationCenterY = 0.5f;
  CentreOn(x, y);
  SetZ(kArrowsZ);
}

void TBegArrows::Update(float) {
  Angle += kDegreesPerFrame;
}

}  // namespace game
