#pragma once
// An explosion: eight tiles, one every four frames, following the truck it belongs to.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TExplose : public TRaceSprite {
 public:
  static constexpr int32_t kPlayerOwner = -1;

  // (x, y) is the centre; kind 0 "exploid" (drawn over the HUD's level), 1 "exploid2", 2 "exploid3"
  // (both under the trucks). owner: -1 the player, otherwise an index into Enemies.
  TExplose(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t kind, int32_t owner);
  void Update(float moveCount) override;

  int32_t LastPattern = 7;
  int32_t PuffFrame = 1;
  int32_t Owner = kPlayerOwner;
  double FollowX = 0;
  double FollowY = 0;
};

}  // namespace game
