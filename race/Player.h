#pragma once
// The player's truck. It stays where it is drawn: each frame it publishes the world's scroll and
// push in the race context (ScrollX/ScrollY/PushX/PushY), and every world object moves by them.
// In a race for two only one truck does that (MovesWorld); the other is carried by the world and
// moves itself on it, as an opponent does, by the same driving rules as the first.
//
// Each frame it blinks while protected, reads the keys, measures its progress and place, moves (by
// moving the world), bumps the opponents it touches and watches for driving the wrong way. The
// road ahead is streamed by the race's frame after the sprites' pass (see UpdateRaceWorld).

#include "race/Car.h"
#include "race/Catalogues.h"

#include <cstdint>

namespace game {

class TBar;
class TEnemyCar;

class TPlayer : public TCar {
 public:
  static constexpr int32_t kBlinkFrames = 200;

  // The tile is the career's TruckPattern (the second seat's for driver 1); the name is always
  // "player". Driver 0's truck moves the world.
  TPlayer(engine::TOmegaSprite* sprites, TRace& race, double x, double y, int32_t carType, double angle,
          bool useMenuImages, int32_t driver = 0);

  void Update(float moveCount) override;

  // Ignored when the amount is not positive, while blinking, outside the race state, after the
  // finish or while the truck's wreck runs. A hit that would take Health to 0 or below leaves it and wrecks
  // the truck instead.
  void Damage(int32_t amount);
  // Ignored under the same conditions; Health rises to at most 100.
  void Repair(int32_t amount);
  void StartBlinking();

  // The controls from this driver's input of the frame: throttle or brake, steering (right wins),
  // handbrake, and the releases, each taken.
  void ReadControls();
  // Marks the opponents whose quads overlap this truck's (centres less than 200 pixels apart) and,
  // unless blinking, answers each contact: a push away, a little speed lost, a turn and, at a
  // closing speed strictly between 4 and 10, damage.
  void CollideWithOpponents();
  // One contact with another truck (an opponent, or the other player's truck in a race for two):
  // the push, slowdown, turn and damage of CollideWithOpponents.
  void RespondTo(const TCar& other);
  // The other player's truck while it is in the race (null in a race for one).
  TPlayer* OtherPlayer() const;
  // Adds this frame's movement down the screen to WrongWay (never above 0).
  void TrackWrongWay();

  int32_t Driver = 0;           // whose input drives this truck (an index into the race's Input)
  bool ControlEnabled = false;  // false until the start signal, during a wreck and after the finish
  int32_t NextCheckpoint = 1;
  bool PlaceTracking = true;  // Place is recomputed each frame until the finish
  TBar* HealthBar = nullptr;
  bool Blinking = false;  // protected after a restart: no damage, no pushing opponents
  int32_t BlinkFrames = 0;
  int32_t BlinkCounter = 0;
  double WrongWay = 0;  // distance driven down the screen, never above 0
  double BackwardSpeed = 0;
  // A race for two: the truck touches the other player's; frames since its wreck (-1: none); out
  // of the race with its last life (hidden, touching nothing); its place and time at the finish.
  bool TouchingOther = false;
  int32_t WreckFrame = -1;
  bool Out = false;
  int32_t FinishPlace = 0;
  TRaceTime FinishTime{};

 private:
  bool Protected() const;
  void Blink();
  void UpdatePlace();
};

}  // namespace game
