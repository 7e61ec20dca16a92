/*
 * Pulses a highlight bar and pins it to the row that Cursor points at, read afresh on each update.
 */
#include "world/ChooseLine.h"

#include "engine/Random.h"
#include "race/Race.h"

namespace game {

namespace {
constexpr int32_t kChooseLineZ = 610;
constexpr int32_t kMinAlpha = 100;
constexpr int32_t kMaxAlpha = 250;
constexpr int32_t kAlphaStep = 5;
constexpr int32_t kStartAlphaSpread = 100;
constexpr double kFirstRowY = 203;
constexpr double kRowSpacing = 20;
}  // namespace

TChooseLine::TChooseLine(engine::TOmegaSprite* sprites, TRace& race, double x, double y)
    : TRaceSprite(sprites, race) {
  UseImage(race.MenuImage("chooseline"));
  SetName("chooseline");
  SetZ(kChooseLineZ);
  RotationCenterX = RotationCenterY = 0;
  SetX(static_cast<float>(x));
  SetY(static_cast<float>(y));
  SetPatternIndex(0);
  SetAlpha(kMinAlpha + engine::Random(kStartAlphaSpread));
  AlphaStep = kAlphaStep;
}

void TChooseLine::Update(float) {
  // Row 0 sits at 203 and row 3 at 203 + 3 * 20 = 263.
  if (Cursor) SetY(static_cast<float>(kFirstRowY + kRowSpacing * *Cursor));
  // The sign test lets the bar leave a limit after turning, and the turn itself costs one frame
  // without change. Starting at 198, alpha climbs to 253, turns, and falls to 98.
  if (AlphaStep <= 0 && Alpha() <= kMinAlpha) {
    AlphaStep = kAlphaStep;
  } else if (AlphaStep > 0 && Alpha() >= kMaxAlpha) {
    AlphaStep = -kAlphaStep;
  } else {
    SetAlpha(Alpha() + AlphaStep);
  }
}

}  // namespace game
