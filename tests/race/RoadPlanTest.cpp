/*
 * Checks road generation and closing by walking the finished plan piece by piece instead of
 * comparing it with a stored road. The piece kinds are read as runs, each opened by a transition
 * piece, and the ground kinds as zones between border pieces. The random generator is seeded
 * before the run and zone checks, so a failing road comes back on the next run. CloseRoad is tried
 * on hand-set endings and on a road of full length.
 */
#include "engine/Random.h"
#include "race/RoadPlan.h"

#include <gtest/gtest.h>

namespace {

using game::CloseRoad;
using game::GenerateRoad;
using game::TRoadPlan;

// Relies on the numbering of the kinds: plain straight and curve pieces come before
// kPieceStraightIntoRight, and every entry or exit piece from there on.
bool IsTransition(uint8_t kind) {
  return kind >= game::kPieceStraightIntoRight;
}

// Every complete run (from one entry or exit piece to the next) is runMin + 2 .. runMax + 1 pieces
// long, curves hold one direction and are left the way they were entered.
void CheckRuns(int32_t runMin, int32_t runMax, int32_t shortest, int32_t longest) {
  engine::RandSeed(7);
  for (int road = 0; road < 200; ++road) {
    TRoadPlan plan;
    GenerateRoad(plan, 250, runMin, runMax);
    ASSERT_TRUE(plan.PieceKinds[0] == game::kPieceStraightIntoLeft ||
                plan.PieceKinds[0] == game::kPieceStraightIntoRight);
    int32_t start = 0;
    // The run still open at PieceTotal meets no further transition, so its length goes unchecked;
    // the road may cut it short.
    for (int32_t j = 1; j <= plan.PieceTotal; ++j) {
      const uint8_t kind = plan.PieceKinds[j];
      const uint8_t opening = plan.PieceKinds[start];
      if (!IsTransition(kind)) {
        const uint8_t inRun = opening == game::kPieceStraightIntoLeft    ? game::kPieceLeft
                              : opening == game::kPieceStraightIntoRight ? game::kPieceRight
                                                                         : game::kPieceStraight;
        ASSERT_EQ(kind, inRun) << "piece " << j;
        continue;
      }
      const int32_t length = j - start;
      ASSERT_GE(length, shortest) << "run from " << start;
      ASSERT_LE(length, longest) << "run from " << start;
      if (opening == game::kPieceStraightIntoLeft) {
        ASSERT_EQ(kind, game::kPieceLeftIntoStraight);
      } else if (opening == game::kPieceStraightIntoRight) {
        ASSERT_EQ(kind, game::kPieceRightIntoStraight);
      } else {
        ASSERT_LE(kind, game::kPieceStraightIntoLeft);  // a straight run ends in a curve entry
      }
      start = j;
    }
  }
}

TEST(GenerateRoadTest, RunLengthsFollowTheCurveValues) {
  CheckRuns(5, 10, 7, 11);  // a new career
  CheckRuns(1, 3, 3, 4);    // the hardest level
  CheckRuns(3, 10, 5, 11);  // after level 3
}

TEST(GenerateRoadTest, GroundZonesOpenAtPieceFiveAndAlternate) {
  engine::RandSeed(11);
  TRoadPlan plan;
  GenerateRoad(plan, 90, 5, 10);
  EXPECT_EQ(plan.PieceTotal, 90);
  for (int j = 0; j < 5; ++j) EXPECT_EQ(plan.BackKinds[j], 0) << j;
  EXPECT_EQ(plan.BackKinds[5], 3);
  bool inZone = true;
  // Pieces since the last border. With the first border at 5, a gap of 10 to 19 puts the next one
  // at 15 to 24.
  int32_t since = 0;
  for (int j = 6; j < 90; ++j) {
    ++since;
    const uint8_t k = plan.BackKinds[j];
    if (k == 2 || k == 3) {
      ASSERT_EQ(k, inZone ? 2 : 3) << j;
      ASSERT_GE(since, 10) << j;
      ASSERT_LE(since, 19) << j;
      inZone = !inZone;
      since = 0;
    } else {
      ASSERT_EQ(k, inZone ? 1 : 0) << j;
    }
  }
  // A zone still open at the road's end is closed on the last piece, whatever its length.
  EXPECT_EQ(plan.BackKinds[90], inZone ? 2 : 0);
}

TEST(CloseRoadTest, ClosingPieceAndStraightTail) {
  struct Case {
    uint8_t last;
    // An ending in 1 or 4 is closed by 6 and one in 2 or 3 by 5; after 0, 5 or 6 a plain 0
    // follows. With the twenty zeros behind it, 90 becomes 111.
    uint8_t closing;
  } cases[] = {{1, 6}, {4, 6}, {2, 5}, {3, 5}, {0, 0}, {5, 0}, {6, 0}};
  for (const Case& c : cases) {
    TRoadPlan plan;
    plan.PieceTotal = 90;
    plan.PieceKinds[90] = c.last;
    plan.PieceKinds[100] = 2;  // leftovers of an older road are overwritten
    CloseRoad(plan);
    EXPECT_EQ(plan.PieceTotal, 111);
    EXPECT_EQ(plan.PieceKinds[91], c.closing) << int(c.last);
    for (int j = 92; j <= 111; ++j) ASSERT_EQ(plan.PieceKinds[j], 0) << j;
  }
}

TEST(CloseRoadTest, LongestRoadFitsAndLongerInputIsClamped) {
  TRoadPlan plan;
  GenerateRoad(plan, 400, 5, 10);
  EXPECT_EQ(plan.PieceTotal, 250);
  CloseRoad(plan);
  EXPECT_EQ(plan.PieceTotal, game::kMaxPieceTotal);
  EXPECT_EQ(plan.PieceTotal, 271);
  CloseRoad(plan);  // no room for a second tail: left alone
  EXPECT_EQ(plan.PieceTotal, 271);
}

}  // namespace
