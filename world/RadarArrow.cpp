/*
 * Shows a lamp according to the player's speed, decided afresh in each update.
 */
#include "world/RadarArrow.h"

#include "race/Player.h"
#include "race/Race.h"

namespace game {

namespace {
constexpr int32_t kLampZ = 510;
}

TRadarArrow::TRadarArrow(engine::TOmegaSprite* sprites, TRace& race, double x, double y)
    : TRaceSprite(sprites, race) {
  UseImage(race.RaceImage("backlight"));
  SetName("backlight");
  SetZ(kLampZ);
  RotationCenterX = RotationCenterY = 0.5f;
  CentreOn(x, y);
  SetPatternIndex(0);
  Visible = true;
}

void TRadarArrow::Update(float) {
  // Speed is read only after the null test; a truck at exactly 0 leaves the lamp dark.
  Visible = Race.Player && Race.Player->Speed < 0;
}

}  // namespace game
