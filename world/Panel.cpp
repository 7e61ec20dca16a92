/*
 * Sets up a motionless HUD sprite whose kind picks its picture, name and depth.
 */
#include "world/Panel.h"

#include "race/Race.h"

namespace game {

namespace {
constexpr const char* kPictures[3] = {"speeder", "radar", "panel"};
constexpr int32_t kZ[3] = {480, 480, 520};
}  // namespace

TPanel::TPanel(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t kind)
    : TRaceSprite(sprites, race) {
  Kind = static_cast<uint32_t>(kind);
  // Kind is unsigned, so a negative argument wraps to a huge value (-1 gives 4294967295) and this
  // single test guards both table reads.
  if (Kind <= kSparePanel) {
    UseImage(race.RaceImage(kPictures[Kind]));
    SetName(kPictures[Kind]);
    SetZ(kZ[Kind]);
  }
  RotationCenterX = RotationCenterY = 0;
  SetX(static_cast<float>(x));
  SetY(static_cast<float>(y));
  SetAlpha(255);
  Visible = true;
  SetPatternIndex(0);
}

}  // namespace game
