/*
 * Builds a race's road in two steps that share one plan. The first pass lays curves and straights
 * in alternating random runs, a second, independent pass lays the ground zones, and closing then
 * extends the finished road with its tail. Closing reads the last generated piece and PieceTotal,
 * so it has to come after generation.
 */
#include "race/RoadPlan.h"

#include "engine/Random.h"

#include <algorithm>

namespace game {

namespace {

// The values equal kPieceStraight, kPieceLeft and kPieceRight, because a direction is stored
// directly as a piece kind inside a run.
enum CurveDirection : uint8_t { kNoCurve = 0, kCurveLeft = 1, kCurveRight = 2 };

// Runs count their entry or exit piece, and are never shorter than two pieces plus the minimum.
constexpr int32_t kRunExtra = 2;
// Ground zones: the first opens at this piece, then one switches every kZoneMin..kZoneMin+kZoneSpread-1.
constexpr int32_t kFirstZoneSwitch = 5;
constexpr int32_t kZoneMin = 10;
constexpr int32_t kZoneSpread = 10;

enum ZoneKind : uint8_t { kGround = 0, kZoneInside = 1, kZoneLeave = 2, kZoneEnter = 3 };

}  // namespace

void GenerateRoad(TRoadPlan& plan, int32_t roadLength, int32_t curveRunMin, int32_t curveRunMax) {
  roadLength = std::clamp(roadLength, 0, kMaxRoadLength);

  uint8_t direction = kNoCurve;
  int32_t counter = 0;
  int32_t run = 0;
  for (int32_t j = 0; j <= roadLength; ++j) {
    // Both start at 0, so piece 0 already enters a curve. With a run of 5 drawn there, pieces 1 to
    // 4 are the curve and piece 5 leaves it.
    if (counter == run) {
      if (direction == kNoCurve) {
        direction = static_cast<uint8_t>(1 + engine::Random(2));
        plan.PieceKinds[j] = direction == kCurveLeft ? kPieceStraightIntoLeft : kPieceStraightIntoRight;
      } else {
        plan.PieceKinds[j] = direction == kCurveLeft ? kPieceLeftIntoStraight : kPieceRightIntoStraight;
        direction = kNoCurve;
      }
      counter = 0;
      run = engine::Random(curveRunMax - curveRunMin) + curveRunMin + kRunExtra;
    } else {
      plan.PieceKinds[j] = direction;  // straight, left or right curve
    }
    ++counter;
  }

  bool inZone = false;
  int32_t k = 0;
  int32_t switchAt = kFirstZoneSwitch;
  for (int32_t j = 0; j < roadLength; ++j) {
    if (k == switchAt) {
      plan.BackKinds[j] = inZone ? kZoneLeave : kZoneEnter;
      inZone = !inZone;
      k = 0;
      switchAt = engine::Random(kZoneSpread) + kZoneMin;
    } else {
      plan.BackKinds[j] = inZone ? kZoneInside : kGround;
    }
    ++k;
  }
  // A zone still open is closed on the last piece, so none runs into the tail.
  plan.BackKinds[roadLength] = inZone ? kZoneLeave : kGround;
  plan.PieceTotal = roadLength;
}

void CloseRoad(TRoadPlan& plan) {
  const int32_t p = plan.PieceTotal;
  // A road of 250 pieces just fits: 250 + 21 = 271.
  if (p < 0 || p + kTailPieces > kMaxPieceTotal) return;
  const uint8_t last = plan.PieceKinds[p];
  uint8_t closing = kPieceStraight;
  if (last == kPieceLeft || last == kPieceStraightIntoLeft) closing = kPieceLeftIntoStraight;
  if (last == kPieceRight || last == kPieceStraightIntoRight) closing = kPieceRightIntoStraight;
  plan.PieceKinds[p + 1] = closing;
  for (int32_t j = p + 2; j <= p + kTailPieces; ++j) plan.PieceKinds[j] = kPieceStraight;
  plan.PieceTotal = p + kTailPieces;
}

}  // namespace game
