/*
 * Gives race sprites their picture, size and centring, and moves ground objects with the world.
 */
#include "world/RaceSprite.h"

#include "engine/OmegaImageList.h"
#include "race/Race.h"

namespace game {

void TRaceSprite::UseImage(engine::TImageListItem* item) {
  if (!item) return;
  SetImage(item);
  SetWidth(item->TileWidth());
  SetHeight(item->TileHeight());
}

void TRaceSprite::CentreOn(double x, double y) {
  // A sprite 40 wide centred on x 100 gets its left edge at 80.
  SetX(static_cast<float>(x - Width() / 2.0));
  SetY(static_cast<float>(y - Height() / 2.0));
}

void TWorldSprite::MoveWithWorld() {
  SetX(static_cast<float>(X() + Race.ScrollX));
  SetY(static_cast<float>(Y() + Race.ScrollY));
  // The push is a second step on an already rounded float; one combined sum could round
  // differently.
  SetX(static_cast<float>(X() + Race.PushX));
  SetY(static_cast<float>(Y() + Race.PushY));
}

void TWorldSprite::ShiftBy(double dx, double dy) {
  SetX(static_cast<float>(X() + dx));
  SetY(static_cast<float>(Y() + dy));
}

}  // namespace game
