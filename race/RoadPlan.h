#pragma once
// The shape of a race's road: one piece kind per 300-pixel piece in driving order, and the ground
// zone under each piece. Generated at random for every race from the career's difficulty values.

#include <array>
#include <cstdint>

namespace game {

// Piece kinds.
enum : uint8_t {
  kPieceStraight = 0,
  kPieceLeft = 1,
  kPieceRight = 2,
  kPieceStraightIntoRight = 3,
  kPieceStraightIntoLeft = 4,
  kPieceRightIntoStraight = 5,
  kPieceLeftIntoStraight = 6,
};

constexpr int32_t kMaxRoadLength = 250;
// The closing piece and the straight tail that CloseRoad appends.
constexpr int32_t kTailStraights = 20;
constexpr int32_t kTailPieces = kTailStraights + 1;
constexpr int32_t kMaxPieceTotal = kMaxRoadLength + kTailPieces;  // 271
constexpr int32_t kPieceCapacity = kMaxPieceTotal + 1;            // indices 0..271

struct TRoadPlan {
  int32_t PieceTotal = 0;  // index of the last piece of the race
  std::array<uint8_t, kPieceCapacity> PieceKinds{};
  // Ground zone 0..3 of every piece; the tail keeps whatever the previous road left there.
  std::array<uint8_t, kPieceCapacity> BackKinds{};
};

// Fills kinds and zones 0..roadLength (clamped to 0..250) and sets PieceTotal := roadLength. Curves
// and straights alternate in runs of Random(runMax - runMin) + runMin + 2 pieces, counting the
// entry or exit piece; zones open at piece 5 and then switch every 10..19 pieces.
void GenerateRoad(TRoadPlan& plan, int32_t roadLength, int32_t curveRunMin, int32_t curveRunMax);

// Appends the piece that leaves the last curve (or a straight) and twenty straights.
// Does nothing when the plan has no room left for them.
void CloseRoad(TRoadPlan& plan);

}  // namespace game
