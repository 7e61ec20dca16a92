/*
 * Builds one road piece together with its background tiles, walls, scenery and optional bonus, all
 * placed from the entry point (x, y). Each update moves the piece first, then marks the truck
 * sensors that touch its road area, and finally removes the piece once it is far below the screen.
 * An unknown kind gets no tiles, walls or scenery and marks no sensors, but still moves and
 * expires.
 */
#include "world/RoadPart.h"

#include "engine/Random.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/Race.h"
#include "world/Bonus.h"
#include "world/GroundPoint.h"
#include "world/RoadBack.h"
#include "world/RoadGeometry.h"
#include "world/RoadPaint.h"
#include "world/RoadRock.h"

#include <algorithm>

namespace game {

namespace {

constexpr int32_t kRoadPartZ = 20;
constexpr double kRemoveBelowY = 3000;
constexpr double kProbeHalf = 2;
constexpr int32_t kSceneryAngles = 360;
constexpr int32_t kStraightSceneryRolls = 10;

}  // namespace

TRoadPart::TRoadPart(engine::TOmegaSprite* sprites, TRace& race, float x, float y, int32_t kind,
                     bool withBonus)
    : TWorldSprite(sprites, race) {
  Kind = static_cast<uint32_t>(kind);
  SetZ(kRoadPartZ);
  const TRoadKindGeometry* g = RoadGeometryFor(kind);
  known_ = g != nullptr;
  // The clamp keeps the table read in bounds when PieceIndex is negative or past the last piece.
  const uint8_t ground = race.Road.BackKinds[std::clamp(race.PieceIndex, 0, kPieceCapacity - 1)];

  if (g) {
    for (int32_t i = 0; i < g->BackTileCount; ++i) {
      sprites->Make<TRoadBack>(race, x + g->BackTiles[i], y - kPieceHeight, ground);
    }
    UseImage(race.RaceImage(g->Picture));
    SetName(g->SpriteName);
    Angle = 0;
    SetPatternIndex(0);
    HalfWidth = g->HalfWidth;

    for (const TWallPlacement& w : g->Walls) {
      sprites->Make<TRoadRock>(race, static_cast<float>(x + w.DX), static_cast<float>(y + w.DY), w.Kind,
                               w.Angle);
    }

    TSceneryPlacement scenery[4];
    int32_t count = g->SceneryCount;
    if (kind == kPieceStraight) {
      // The right side is rolled before the left; swapping the two changes the layout for the same
      // random sequence.
      const int32_t rightRoll = engine::Random(kStraightSceneryRolls);
      const int32_t leftRoll = engine::Random(kStraightSceneryRolls);
      StraightScenery(rightRoll, leftRoll, scenery);
      count = 4;
    } else {
      std::copy(std::begin(g->Scenery), std::end(g->Scenery), scenery);
    }
    for (int32_t i = 0; i < count; ++i) {
      const double angle = engine::Random(kSceneryAngles);
      sprites->Make<TRoadPaint>(race, x + scenery[i].DX, y + scenery[i].DY, angle, TRoadPaint::kScenery,
                                ground);
    }
  }

  // The bonus gets the entry point, not the sprite's top-left corner, and is placed even for an
  // unknown kind.
  if (withBonus) PlaceBonus(race, x, y);

  if (g) {
    EntryOffset = g->EntryOffset;
    ExitOffset = g->ExitOffset;
  }
  // Turns the entry point into the picture's top-left: a straight (EntryOffset 154) entered at
  // (400, 600) stands at (246, 300).
  SetX(static_cast<float>(x - EntryOffset));
  SetY(static_cast<float>(y - kPieceHeight));
}

// The area is a slanted strip, its top edge set by ExitOffset and its bottom edge by EntryOffset.
// For kind 1 (514 in, 215 out, half width 184) the top runs from x + 31 to x + 399 and the bottom
// from x + 330 to x + 698. The corners go round in cyclic order, as QuadsOverlap needs.
TQuad TRoadPart::RoadArea() const {
  const double x = X();
  const double y = Y();
  const double h = Height();
  return {TPoint{x + ExitOffset - HalfWidth, y}, TPoint{x + EntryOffset - HalfWidth, y + h},
          TPoint{x + EntryOffset + HalfWidth, y + h}, TPoint{x + ExitOffset + HalfWidth, y}};
}

void TRoadPart::TestSensor(TGroundPoint* sensor, const TQuad& area) const {
  if (!sensor || sensor->OnRoad) return;  // already marked this frame: nothing to add
  // The sensor is tested as a 4 x 4 square, so it can count as on the road slightly before its
  // point crosses the edge. The flag is only ever set here, so a piece that misses cannot undo
  // another's mark.
  if (QuadsOverlap(SquareAround(sensor->X(), sensor->Y(), kProbeHalf), area)) sensor->OnRoad = true;
}

void TRoadPart::Update(float) {
  MoveWithWorld();
  if (known_) {
    // Taken after the move, so the sensors are compared with the piece's position in this frame.
    const TQuad area = RoadArea();
    for (TPlayer* player : Race.PlayerTrucks()) {
      if (!player) continue;
      TestSensor(player->GroundPoints[0], area);
      TestSensor(player->GroundPoints[1], area);
    }
    for (int32_t i = 0; i < Race.EnemyCount; ++i) {
      TEnemyCar* enemy = Race.Enemy(i);
      if (!enemy) continue;
      if (enemy->Y() >= kScreenBottom + Race.KeepBelowShift) {
        // Far below the screen an opponent counts as on the road, wherever it is.
        for (TGroundPoint* p : enemy->GroundPoints) {
          if (p) p->OnRoad = true;
        }
        continue;
      }
      TestSensor(enemy->GroundPoints[0], area);
      TestSensor(enemy->GroundPoints[1], area);
    }
  }
  if (Y() > kRemoveBelowY + Race.KeepBelowShift) Kill();
}

}  // namespace game
