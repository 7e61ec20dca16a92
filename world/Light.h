#pragma once
// A menu light: dark for a random while, then it brightens over 255 frames, dims over 255 frames
// and starts again.

#include "world/RaceSprite.h"

#include <cstdint>

namespace game {

class TLight : public TRaceSprite {
 public:
  // (x, y) is the top-left; kind 0 "light1", 1 "light2" (menu pictures).
  TLight(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t kind);
  void Update(float moveCount) override;

  int32_t LightFrame = 1;  // frames since the dark phase began
  int32_t DarkFrames = 0;  // 200 + random 0..199, chosen once
  int32_t FadeStep = 1;    // +1 brightening, -1 dimming
};

}  // namespace game
