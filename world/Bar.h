#pragma once
// The player's health bar: the picture is cropped from the right to the share of health left.

#include "world/RaceSprite.h"

namespace game {

// Columns of the bar shown for a health of 0..100: health / 100 x fullWidth + 1, ties to even.
int32_t HealthBarColumns(int32_t health, double fullWidth);

class TBar : public TRaceSprite {
 public:
  // (x, y) is the top-left.
  TBar(engine::TOmegaSprite* sprites, TRace& race, double x, double y);
  // Crops the picture to the player's health.
  void Update(float moveCount) override;
  // Gives the picture its whole width back (the race's clean-up does this before it ends).
  void RestoreFullWidth();

  double FullWidth = 0;  // the picture's width minus 1
};

}  // namespace game
