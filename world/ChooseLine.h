#pragma once
// The pulsing highlight bar of the player list (a menu screen): it sits on the chosen row.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TChooseLine : public TRaceSprite {
 public:
  // (x, y) is the top-left. Alpha starts at a random 100..199.
  TChooseLine(engine::TOmegaSprite* sprites, TRace& race, double x, double y);
  // Follows the chosen row and swings its alpha between 100 and 250 in steps of 5.
  void Update(float moveCount) override;

  int32_t AlphaStep = 5;
  // The screen's chosen row (set by the screen that creates the bar); null keeps the bar where it is.
  const int32_t* Cursor = nullptr;
};

}  // namespace game
