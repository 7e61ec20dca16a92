#pragma once
// An explosion: eight tiles, one every four frames, following the truck it belongs to.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TPlayer;

class TExplose : public TRaceSprite {
 public:
  // The player's truck where the world moves around it (a fixed spot on the screen).
  static constexpr int32_t kPlayerOwner = -1;
  // An explosion following a player's truck that moves on the world (a race for two): -2 - driver.
  static int32_t OwnerOf(const TPlayer& player);

  // (x, y) is the centre; kind 0 "exploid" (drawn over the HUD's level), 1 "exploid2", 2 "exploid3"
  // (both under the trucks). owner: -1 the player, -2 - driver a player's truck that moves on the
  // world, otherwise an index into Enemies.
  TExplose(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t kind, int32_t owner);
  void Update(float moveCount) override;

  int32_t LastPattern = 7;
  int32_t PuffFrame = 1;
  int32_t Owner = kPlayerOwner;
  double FollowX = 0;
  double FollowY = 0;
};

}  // namespace game
