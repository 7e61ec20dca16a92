#pragma once
// Everything fixed about a road piece kind: its picture, where the road's centre line enters (bottom
// row) and leaves (top row) the picture, the road's half width, the background tiles laid under it,
// its four walls and its roadside scenery. Positions are relative to the piece's entry point: the
// centre line on the piece's bottom edge.

#include <cstdint>

namespace game {

constexpr int32_t kRoadKindCount = 7;
constexpr double kPieceHeight = 300;

struct TWallPlacement {
  double DX = 0;  // the wall's centre
  double DY = 0;
  int32_t Kind = 0;  // 0: "wall1" (straight), 1: "wall2" (diagonal)
  double Angle = 0;  // degrees
};

struct TSceneryPlacement {
  double DX = 0;  // the decoration's centre
  double DY = 0;
};

struct TRoadKindGeometry {
  const char* Picture;
  const char* SpriteName;  // compared by nothing; only kept apart from the names a race clean-up spares
  double EntryOffset;      // from the picture's left edge to the centre line on its bottom row
  double ExitOffset;       // ... and on its top row
  double HalfWidth;        // half the driveable width
  int32_t BackTileCount;
  double BackTiles[5];  // X offsets of the background tiles' left edges, in laying order
  TWallPlacement Walls[4];
  // Fixed scenery; a straight (kind 0) draws its two sides at random instead (StraightScenery).
  int32_t SceneryCount;
  TSceneryPlacement Scenery[4];
};

// The kind's row, or null for a kind outside 0..6 (the road generator never makes one).
const TRoadKindGeometry* RoadGeometryFor(int32_t kind);

// How far the centre line moves sideways over a piece (exit - entry); 0 for unknown kinds.
double RoadShift(int32_t kind);

// The straight's scenery from one random 0..9 per side: up to 5 puts the far decoration (470 pixels
// out) low and the near one (400) high, otherwise the other way round. Order: right low, right high,
// left low, left high.
void StraightScenery(int32_t rightRoll, int32_t leftRoll, TSceneryPlacement (&out)[4]);

}  // namespace game
