/*
 * Lays one ground tile at the very back, carries it with the world and removes it far below the
 * screen.
 */
#include "world/RoadBack.h"

#include "race/Race.h"

namespace game {

namespace {
constexpr const char* kBackPictures[TRoadBack::kKindCount] = {"back1", "back2", "back3", "back4"};
constexpr float kTileStretchY = 1.1f;
constexpr double kRemoveBelowY = 3000;
}  // namespace

TRoadBack::TRoadBack(engine::TOmegaSprite* sprites, TRace& race, double x, double y, uint8_t kind)
    : TWorldSprite(sprites, race) {
  if (kind < kKindCount) UseImage(race.RaceImage(kBackPictures[kind]));
  SetName("roadback");
  SetPatternIndex(0);
  SetAlpha(255);
  SetX(static_cast<float>(x));
  SetY(static_cast<float>(y));
  SetZ(0);
  ScaleY = kTileStretchY;
}

void TRoadBack::Update(float) {
  // MoveWithWorld is not used here: it adds the current push, while this tile follows LastPushX
  // and LastPushY.
  SetX(static_cast<float>(X() + Race.ScrollX + Race.LastPushX));
  SetY(static_cast<float>(Y() + Race.ScrollY + Race.LastPushY));
  // Y is the tile's top edge; a KeepBelowShift of 500 moves the limit to 3500.
  if (Y() > kRemoveBelowY + Race.KeepBelowShift) Kill();
}

}  // namespace game
