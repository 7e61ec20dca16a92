#pragma once
// The speedometer needle: 197 degrees of travel up to the top speed, a stop at 1.36 times it.

#include "world/RaceSprite.h"

namespace game {

// Degrees of needle travel for speed s: s / forwardMax forward, |s| / -reverseMax in reverse
// (reverseMax is the negative reverse limit); 267.92 from a ratio of 1.36 on.
double NeedleTravel(double s, double forwardMax, double reverseMax);

class TSpeedArrow : public TRaceSprite {
 public:
  // The needle turns about (x, y). The limits are the player's at the start; later changes (nitro,
  // spikes) do not reach the needle.
  TSpeedArrow(engine::TOmegaSprite* sprites, TRace& race, double x, double y, double forwardMax,
              double reverseMax);
  void Update(float moveCount) override;

  double ForwardMax = 0;
  double ReverseMax = 0;
  double NeedleValue = 0;  // degrees of travel
};

}  // namespace game
