#pragma once
// A wall along the road: a turned rectangle that stops trucks. On contact it pushes the truck out,
// turns it and slows it; for the player's truck the whole world moves instead, and the player takes
// damage by the speed of the hit. It also tells the opponents' side sensors about itself.

#include "race/Race.h"
#include "world/Geometry.h"
#include "world/RaceSprite.h"

#include <array>
#include <cstdint>

namespace game {

class TCar;
class TPlayer;

// What a wall does to a truck that touches it.
struct TWallHit {
  double PushX = 0;  // the truck moves by minus this (the player: the world by plus this)
  double PushY = 0;
  double Turn = 0;     // added to both of the truck's angles (negative: turned the other way)
  double Speed = 0;    // the truck's speed afterwards
  int32_t Damage = 0;  // what the player is asked to take: 3 x the speed before, ties to even
};

// The response of a wall (centre, angle in degrees) to a truck (centre, speed, travel angle).
TWallHit WallResponse(const TPoint& truckCentre, double speed, double moveAngle, const TPoint& wallCentre,
                      double wallAngle);

class TRoadRock : public TWorldSprite {
 public:
  enum : int32_t { kStraightWall = 0, kDiagonalWall = 1 };  // "wall1", "wall2"

  // (x, y) is the wall's centre.
  TRoadRock(engine::TOmegaSprite* sprites, TRace& race, float x, float y, int32_t kind, double wallAngle);
  // Moves with the world, recomputes its corners, answers truck contacts, marks the opponents'
  // side sensors, and removes itself below Y 3000.
  void Update(float moveCount) override;

  TQuad Corners{};
  std::array<bool, kHitFlagSlots> HitFlags{};
  bool PlayerHit = false;
  std::array<double, 4> CornerAngles{};
  int32_t Kind = 0;
  double WallAngle = 0;

 private:
  TPoint Centre() const { return {X() + Width() / 2.0, Y() + Height() / 2.0}; }
  // Applies the response to an opponent (moved itself) or a player's truck (the world moves, or the
  // truck itself when the world does not move around it).
  void HitOpponent(TCar& truck);
  void HitPlayer(TPlayer& player);
  void MarkSensors(const TQuadDisk& disk);
  // How deep the point (x, y) lies in the wall's rectangle; negative outside it.
  double Depth(double x, double y) const;

  TCornerOffsets cornerOffsets_{};
  double offsetsFor_[2] = {};  // the radius and the angle they were worked out for
  bool offsetsValid_ = false;
};

}  // namespace game
