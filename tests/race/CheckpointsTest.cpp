// The race layout that needs no sprites: grid, checkpoints, finish position, distances, scrolling.
#include "engine/Random.h"
#include "race/Race.h"
#include "race/RaceBuild.h"
#include "world/RoadGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using game::TRace;

TEST(StartGridTest, NineOpponentsLineUpAheadOfThePlayer) {
  TRace race;
  game::BuildStartGrid(race);
  // Odd slots stand 70 to the left, even ones 70 to the right, and each further pair lies 200
  // lower. Slot 21 is ten pairs below slot 1: 100 + 10 * 200 = 2100.
  EXPECT_DOUBLE_EQ(race.StartGrid[1].DX, -70);
  EXPECT_DOUBLE_EQ(race.StartGrid[1].DY, 100);
  EXPECT_DOUBLE_EQ(race.StartGrid[2].DX, 70);
  EXPECT_DOUBLE_EQ(race.StartGrid[2].DY, 240);
  EXPECT_DOUBLE_EQ(race.StartGrid[21].DY, 2100);

  // The player takes the last slot, so the car count decides how far up the origin moves. Slot 10
  // has DY 240 + 4 * 200 = 1040, and -630 + 1040 + 50 = 460.
  race.CarCount = 10;  // nine opponents and the player
  const game::TPoint origin = game::StartGridOrigin(race);
  EXPECT_DOUBLE_EQ(origin.X, 330);
  EXPECT_DOUBLE_EQ(origin.Y, -630);
  // The player's slot (10) comes to (400, 460) with its truck's centre; the front opponent (slot 1)
  // stands 940 pixels further up.
  EXPECT_DOUBLE_EQ(origin.X + race.StartGrid[10].DX, 400);
  EXPECT_DOUBLE_EQ(origin.Y + race.StartGrid[10].DY + 50, 460);
  EXPECT_DOUBLE_EQ(460 - (origin.Y + race.StartGrid[1].DY + 50), 940);
}

TEST(CheckpointsTest, RoadOfNinetyHas111PiecesAnd119CheckpointsAndFinishesOnTheTail) {
  // A fixed seed gives the same curves on every run.
  engine::RandSeed(3);
  TRace race;
  game::GenerateRoad(race.Road, 90, 5, 10);
  game::CloseRoad(race.Road);
  // 90 pieces asked for, 21 more once the road is closed. The loops below rely on this total,
  // hence the ASSERT.
  ASSERT_EQ(race.Road.PieceTotal, 111);
  race.RoadCursorX = 330;
  race.RoadCursorY = -1830;
  game::BuildCheckpoints(race);
  // One checkpoint per piece plus eight beyond the last: 111 + 8.
  EXPECT_EQ(race.CheckpointCount, 119);

  // Checkpoint k is the middle of piece k - 1.
  double entryX = 330;
  // entryX follows the centre line at the bottom of each piece. The middle lies half the sideways
  // shift further on and 150 up, as a piece is 300 high; checkpoint 1 is at Y -1980.
  for (int k = 1; k <= 111; ++k) {
    const double shift = game::RoadShift(race.Road.PieceKinds[k - 1]);
    ASSERT_DOUBLE_EQ(race.Checkpoints[k].X, entryX + shift / 2) << k;
    ASSERT_DOUBLE_EQ(race.Checkpoints[k].Y, -1830 - 150 - 300.0 * (k - 1)) << k;
    ASSERT_EQ(race.Checkpoints[k].Number, k);
    entryX += shift;
  }
  // Past the last piece there is no more shift, so these run straight up from where the road
  // ended, still 300 apart.
  for (int k = 112; k <= 119; ++k) {
    EXPECT_DOUBLE_EQ(race.Checkpoints[k].X, entryX) << k;
    EXPECT_DOUBLE_EQ(race.Checkpoints[k].Y, -1830 - 150 - 300.0 * (k - 1)) << k;
  }

  // The line lies at the bottom edge of piece 104, with eight pieces beyond it, all straight.
  const game::TPoint line = game::FinishLinePoint(race);
  // -33030. Checkpoint 105, the middle of piece 104, is at -33180, which is 150 further up.
  EXPECT_DOUBLE_EQ(line.Y, -1830 - 300.0 * 104);
  for (int j = 103; j <= 111; ++j) EXPECT_EQ(race.Road.PieceKinds[j], game::kPieceStraight) << j;
  EXPECT_DOUBLE_EQ(line.X, race.Checkpoints[105].X);
  EXPECT_DOUBLE_EQ(line.Y, race.Checkpoints[105].Y + 150);
}

TEST(CheckpointsTest, LongestRoadFillsTheTables) {
  TRace race;
  // The road length and curve runs that the career settles on at its highest levels. No seed is
  // needed, since the checks don't depend on which curves come out.
  game::GenerateRoad(race.Road, 250, 1, 3);
  game::CloseRoad(race.Road);
  game::BuildCheckpoints(race);
  game::MeasureCheckpoints(race);
  EXPECT_EQ(race.CheckpointCount, game::kMaxCheckpoints);
  // 250 + 21 + 8, exactly the table's size. A longer road or a longer tail needs a larger
  // kMaxCheckpoints.
  EXPECT_EQ(race.CheckpointCount, 279);
  // The last entry must be measured too, not left at its initial value.
  EXPECT_GT(race.CheckpointDistance[279], race.CheckpointDistance[278]);
}

TEST(CheckpointsTest, DistancesAddUpAlongTheRoad) {
  TRace race;
  race.Road.PieceTotal = 3;
  race.Road.PieceKinds = {};
  race.Road.PieceKinds[1] = game::kPieceRight;  // moves the centre line 299 to the right
  game::BuildCheckpoints(race);
  game::MeasureCheckpoints(race);
  ASSERT_EQ(race.CheckpointCount, 11);
  EXPECT_DOUBLE_EQ(race.CheckpointDistance[1], 0);
  // The curve's shift is split over two legs, because checkpoint 2 sits in the middle of the
  // curved piece: 149.5 sideways on the way in and 149.5 on the way out. Distances are pixels
  // divided by 10, so each leg is about 33.5.
  EXPECT_DOUBLE_EQ(race.CheckpointDistance[2], std::hypot(149.5, 300) / 10);
  EXPECT_DOUBLE_EQ(race.CheckpointDistance[3], race.CheckpointDistance[2] + std::hypot(149.5, 300) / 10);
  // Checkpoints 4 to 11 add eight straight legs of 300 / 10.
  EXPECT_DOUBLE_EQ(race.CheckpointDistance[11], race.CheckpointDistance[3] + 8 * 30.0);
}

TEST(CheckpointsTest, ScrollMovesEveryCheckpointByScrollAndPush) {
  TRace race;
  race.Road.PieceTotal = 2;
  game::BuildCheckpoints(race);
  // A copy, taken before the move. With two pieces, checkpoint 10 is the last one, so the test
  // also shows that those beyond the road's end scroll along.
  const game::TCheckpoint before = race.Checkpoints[10];
  race.ScrollX = 1.5;
  race.ScrollY = 4;
  race.PushX = -0.5;
  race.PushY = 2;
  game::ScrollCheckpoints(race);
  // 1.5 - 0.5 across and 4 + 2 down: scroll and push are added, signs included.
  EXPECT_DOUBLE_EQ(race.Checkpoints[10].X, before.X + 1);
  EXPECT_DOUBLE_EQ(race.Checkpoints[10].Y, before.Y + 6);
}

}  // namespace
