/*
 * Plays a smoke puff that moves with the world's scroll and push, then removes itself.
 */
#include "world/Dim.h"

#include "race/Race.h"

namespace game {

namespace {
constexpr int32_t kDimZ = 49;
constexpr int32_t kStartAlpha = 200;
constexpr int32_t kAlphaStep = 15;
constexpr int32_t kLastTile = 4;
constexpr int32_t kFramesPerTile = 3;
}  // namespace

TDim::TDim(engine::TOmegaSprite* sprites, TRace& race, double x, double y, bool useMenuImages)
    : TRaceSprite(sprites, race) {
  UseImage(useMenuImages ? race.MenuImage("dim") : race.RaceImage("dim"));
  Visible = !useMenuImages;
  SetName("arrow");
  SetZ(kDimZ);
  RotationCenterX = 0;
  RotationCenterY = 0.5f;
  CentreOn(x, y);
  SetAlpha(kStartAlpha);
  SetPatternIndex(0);
  PuffFrame = 1;
}

void TDim::Update(float) {
  SetX(static_cast<float>(X() + Race.ScrollX + Race.PushX));
  SetY(static_cast<float>(Y() + Race.ScrollY + Race.PushY));
  // The counter runs 1, 2, 3, so a tile lasts three updates. Alpha goes 200, 185, 170, 155, 140
  // over tiles 0 to 4, and the 15th update kills the puff.
  if (PuffFrame % kFramesPerTile == 0) {
    if (PatternIndex() == kLastTile) {
      Kill();
    } else {
      SetPatternIndex(PatternIndex() + 1);
      SetAlpha(Alpha() - kAlphaStep);
    }
    PuffFrame = 0;
  }
  ++PuffFrame;
}

}  // namespace game
