/*
 * Shows health by narrowing the tile width of the bar's picture; the full width is taken once,
 * before the first crop, and later widths derive from it.
 */
#include "world/Bar.h"

#include "engine/OmegaImageList.h"
#include "race/Player.h"
#include "race/Race.h"
#include "world/Geometry.h"

namespace game {

namespace {
constexpr int32_t kBarZ = 510;
constexpr double kFullHealth = 100;
}  // namespace

int32_t HealthBarColumns(int32_t health, double fullWidth) {
  // The added 1 keeps one column at health 0. With a fullWidth of 100, health 50 gives 51 columns
  // and health 100 gives 101, the whole picture.
  return RoundHalfEven(health / kFullHealth * fullWidth + 1);
}

TBar::TBar(engine::TOmegaSprite* sprites, TRace& race, double x, double y) : TRaceSprite(sprites, race) {
  UseImage(race.RaceImage("healthbar"));
  SetName("healthbar");
  SetZ(kBarZ);
  RotationCenterX = RotationCenterY = 0;
  SetX(static_cast<float>(x));
  SetY(static_cast<float>(y));
  SetPatternIndex(0);
  if (Image()) Image()->SetTileWidth(Width());
  FullWidth = Width() - 1;
}

void TBar::Update(float) {
  if (!Image() || !Race.Player) return;
  Image()->SetTileWidth(HealthBarColumns(Race.Player->Health, FullWidth));
}

void TBar::RestoreFullWidth() {
  if (Image()) Image()->SetTileWidth(static_cast<int32_t>(FullWidth) + 1);
}

}  // namespace game
