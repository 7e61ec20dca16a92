#pragma once
// Pickups and hazards on the road: coins, puddles and manholes, bombs, repairs, extra lives, extra
// time, spikes, nitro and barriers. Each tests its contact with every truck each frame and applies
// its effect to the trucks touching it.

#include "race/Race.h"
#include "world/Geometry.h"
#include "world/RaceSprite.h"

#include <array>
#include <cstdint>

namespace game {

class TCar;
class TEnemyCar;
class TPlayer;

enum class TBonusKind : uint32_t {
  Coin10 = 0,
  Coin20 = 1,
  Coin30 = 2,
  Puddle = 3,  // a puddle or a manhole; only the slick ones act
  Bomb = 4,
  Repair = 5,
  ExtraLife = 6,
  ExtraTime = 7,
  Spikes = 8,
  Nitro = 9,
  Barrier = 10,
};
constexpr uint32_t kBonusKindCount = 11;

// The kind lottery: r is 0..599 against the career's coin and hazard limits, q the kind draw of the
// chosen group (coins 0..309, hazards 0..249, aids 0..224).
TBonusKind BonusKindFor(int32_t r, int32_t q, int32_t coinLimit, int32_t hazardLimit);
// The kind group's draw range for r: 310 for coins, 250 for hazards, 225 for aids.
int32_t BonusGroupRange(int32_t r, int32_t coinLimit, int32_t hazardLimit);

// Called by a road piece built with a bonus, with the piece's entry point: on 14 of 30 pieces on
// average a bonus of a random kind lands within 100 pixels of it.
void PlaceBonus(TRace& race, double x, double y);

// Five seconds more on the race clock (the seconds wrap into the minutes).
void AddExtraTime(TRace& race);

class TBonus : public TWorldSprite {
 public:
  // (x, y) is the centre. Kinds 3 and 10 draw their picture here; a kind outside 0..10 gives an
  // inert bonus without a picture.
  TBonus(engine::TOmegaSprite* sprites, TRace& race, float x, float y, TBonusKind kind);
  // Contact square, contacts and effects, then the world's movement; removal below Y 2000.
  void Update(float moveCount) override;

  TQuad Corners{};
  std::array<bool, kHitFlagSlots> HitFlags{};
  bool PlayerHit = false;
  TBonusKind Kind = TBonusKind::Coin10;
  bool Slick = false;  // puddle and the slick manhole

  void ApplyToPlayer(TPlayer& player);
  void ApplyToOpponent(TEnemyCar& enemy, int32_t slot);

 private:
  bool OnScreen() const;
  void Skid(TCar& truck);
  void Explode(TCar& truck, int32_t owner, double x, double y);
  void KnockOver(TCar& truck);
};

}  // namespace game
