#pragma once
// The player's truck. It stays where it is drawn: each frame it publishes the world's scroll and
// push in the race context (ScrollX/ScrollY/PushX/PushY), and every world object moves by them.
//
// Built here: creation, Damage, Repair and StartBlinking (walls and bonuses use them). The
// per-frame Update (blinking, controls, motion, progress and place, collisions with opponents,
// StreamRoad, wrong-way watch) belongs to the truck behaviour.

#include "race/Car.h"

#include <cstdint>

namespace game {

class TBar;

class TPlayer : public TCar {
 public:
  static constexpr int32_t kBlinkFrames = 200;

  // The tile is the career's TruckPattern; the name is always "player".
  TPlayer(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t carType, double angle,
          bool useMenuImages);

  // Ignored when the amount is not positive, while blinking, outside the race state or after the
  // finish. A hit that would take Health to 0 or below leaves it and wrecks the truck instead.
  void Damage(int32_t amount);
  // Ignored under the same conditions; Health rises to at most 100.
  void Repair(int32_t amount);
  void StartBlinking();

  bool ControlEnabled = false;  // false until the start signal, during a wreck and after the finish
  int32_t NextCheckpoint = 1;
  bool PlaceTracking = true;  // Place is recomputed each frame until the finish
  TBar* HealthBar = nullptr;
  bool Blinking = false;  // protected after a restart: no damage, no pushing opponents
  int32_t BlinkFrames = 0;
  int32_t BlinkCounter = 0;
  double WrongWay = 0;  // distance driven down the screen, never above 0
  double BackwardSpeed = 0;

 private:
  bool Protected() const;
};

}  // namespace game
