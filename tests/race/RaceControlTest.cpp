// Race control without the form: the start sequence, putting the truck back on the road, the
// restart after a wreck, the results count, and clearing a race away.
#include "tests/support/RaceFixture.h"

#include "engine/Random.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/RaceControl.h"
#include "world/BegArrows.h"

#include <gtest/gtest.h>

namespace {

using test_support::RaceFixture;

TEST(RaceControlTest, StartSequenceHoldsTheFieldUntilTheSignal) {
  RaceFixture f;
  engine::RandSeed(3);
  game::BeginRace(f.race);
  ASSERT_NE(f.race.StartArrows, nullptr);
  game::TPlayer* player = f.race.Player;
  int32_t frame = 0;
  while (frame < game::kStartSignalFrame) {
    f.race.Enemies[0]->Speed = 1;  // anything an update did is undone by the frame
    frame = game::StepStartSequence(f.race, frame);
    EXPECT_DOUBLE_EQ(f.race.Enemies[0]->Speed, 0);
  }
  EXPECT_FALSE(player->ControlEnabled);
  EXPECT_FALSE(f.race.Enemies[0]->Driving);
  frame = game::StepStartSequence(f.race, frame);  // the signal
  EXPECT_TRUE(player->ControlEnabled);
  for (int32_t i = 0; i < f.race.EnemyCount; ++i) EXPECT_TRUE(f.race.Enemies[i]->Driving);
  game::TBegArrows* arrows = f.race.StartArrows;
  while (frame < game::kStartOverFrame) frame = game::StepStartSequence(f.race, frame);
  EXPECT_EQ(arrows->Alpha(), 255 - 5 * 50);
  frame = game::StepStartSequence(f.race, frame);
  EXPECT_EQ(f.race.StartArrows, nullptr);
  EXPECT_EQ(frame, game::kAfterStartFrame);
  EXPECT_EQ(game::StepStartSequence(f.race, frame), game::kAfterStartFrame);  // runs once only
}

// Checkpoints 300 apart straight up from checkpoint 1 at (200, 1000).
void LayColumn(game::TRace& race, int32_t count) {
  race.CheckpointCount = count;
  for (int32_t k = 1; k <= count; ++k) race.Checkpoints[k] = {200, 1000 - 300.0 * (k - 1), k};
}

TEST(RaceControlTest, RestartTwoCheckpointsBehindTheNearest) {
  struct Row {
    double y;  // the truck's top-left, x at 200
    int32_t restart;
  };
  // Nearest 1, 2, 3, 5; halfway between 4 and 5 the lower one counts.
  const Row rows[] = {{1000, 1}, {700, 1}, {400, 1}, {-200, 3}, {-50, 2}};
  for (const Row& r : rows) {
    RaceFixture f;
    game::TPlayer* p = f.sprites.Make<game::TPlayer>(f.race, 400, 300, 0, -90, false);
    f.race.Player = p;
    p->SetX(200);
    p->SetY(static_cast<float>(r.y));
    LayColumn(f.race, 6);
    f.race.Lives = 3;
    f.race.CrashPending = true;
    p->Health = 1;
    p->Speed = 4;
    p->BodyAngle = 30;
    EXPECT_EQ(game::RestartAfterWreck(f.race), r.restart) << r.y;
    // The restart checkpoint has come to the truck's top-left corner.
    EXPECT_NEAR(f.race.Checkpoints[r.restart].X, p->X(), 1e-9);
    EXPECT_NEAR(f.race.Checkpoints[r.restart].Y, p->Y(), 1e-4);
    EXPECT_EQ(f.race.Lives, 2);
    EXPECT_EQ(p->Health, 100);
    EXPECT_DOUBLE_EQ(p->Speed, 0);
    EXPECT_DOUBLE_EQ(p->BodyAngle, -90);
    EXPECT_TRUE(p->Blinking);
    EXPECT_TRUE(p->ControlEnabled);
    EXPECT_FALSE(f.race.CrashPending);
  }
}

TEST(RaceControlTest, FarTheWrongWayTheTruckIsPutBack) {
  RaceFixture f;
  game::TPlayer* p = f.sprites.Make<game::TPlayer>(f.race, 400, 300, 0, -90, false);
  f.race.Player = p;
  LayColumn(f.race, 6);
  p->NextCheckpoint = 4;
  p->WrongWay = -1001;
  p->BodyAngle = p->MoveAngle = 90;
  game::PutPlayerBackOnRoad(f.race);
  EXPECT_EQ(p->NextCheckpoint, 3);
  EXPECT_NEAR(f.race.Checkpoints[3].Y, p->Y(), 1e-4);
  EXPECT_DOUBLE_EQ(p->WrongWay, 0);
  EXPECT_DOUBLE_EQ(p->BodyAngle, -90);
  EXPECT_TRUE(p->Blinking);
  p->NextCheckpoint = 1;
  game::PutPlayerBackOnRoad(f.race);
  EXPECT_EQ(p->NextCheckpoint, 1);  // never before the first
}

TEST(RaceControlTest, ResultsCountTheBonusThenShowTheButton) {
  RaceFixture f;
  f.race.RaceBonus = 500;
  f.race.FinishPlace = 3;
  f.race.Score = 40;
  game::OpenResults(f.race);
  EXPECT_EQ(f.race.RaceBonus, 166);
  EXPECT_EQ(f.race.ScoreAtResults, 40);
  int32_t frame = 0;
  int32_t step = 0;
  int32_t firstButtonFrame = -1;
  int32_t lineFrames[5] = {};
  while (frame < 1000) {
    const int32_t thisFrame = frame;
    const game::TResultsFrame r = game::StepResults(f.race, frame, step);
    if (r.ResultsStep != step) lineFrames[r.ResultsStep] = thisFrame;
    step = r.ResultsStep;
    if (r.ButtonShown && firstButtonFrame < 0) {
      firstButtonFrame = thisFrame;
      EXPECT_EQ(f.race.RaceBonus, 0);
    }
    if (!r.ButtonShown && firstButtonFrame >= 0) ADD_FAILURE() << "the button went away at " << thisFrame;
    if (thisFrame == 351) {
      EXPECT_EQ(f.race.Score, 41);  // the first point
    }
  }
  EXPECT_EQ(lineFrames[1], 70);
  EXPECT_EQ(lineFrames[2], 140);
  EXPECT_EQ(lineFrames[3], 210);
  EXPECT_EQ(lineFrames[4], 280);
  EXPECT_EQ(f.race.Score, 40 + 166);
  // 166 points from frame 351, the frame that finds nothing left, then 101 frames.
  EXPECT_EQ(firstButtonFrame, 351 + 166 + 101);
}

TEST(RaceControlTest, TheCountedBonusUnlocksTheNextStage) {
  RaceFixture f;
  f.race.Catalogues.UnlockThreshold = 300;
  f.race.Score = 250;
  f.race.RaceBonus = 100;
  f.race.FinishPlace = 1;
  game::OpenResults(f.race);
  int32_t frame = 0;
  int unlocks = 0;
  while (frame < 1000) unlocks += game::StepResults(f.race, frame, 0).Unlocked ? 1 : 0;
  EXPECT_EQ(unlocks, 1);  // 250 -> 350 crosses 300 once; the next threshold lies beyond
  EXPECT_EQ(f.race.Catalogues.UnlockStage, 1);
}

TEST(RaceControlTest, ClearingTheRaceLeavesOnlyThePointer) {
  RaceFixture f;
  auto* pointer = f.sprites.Make<engine::TSprite>();
  pointer->SetName("cursor");
  engine::RandSeed(5);
  game::BeginRace(f.race);
  ASSERT_GT(f.sprites.Count(), 100);
  game::ClearRace(f.race);
  ASSERT_EQ(f.sprites.Count(), 1);
  EXPECT_EQ(f.sprites.Items(0), pointer);
  EXPECT_EQ(f.race.Player, nullptr);
  EXPECT_EQ(f.race.Enemies[0], nullptr);
  EXPECT_EQ(f.race.LastPiece, nullptr);
  // The health bar's picture is whole again for the next race's bar.
  EXPECT_EQ(f.Picture("healthbar")->TileWidth(), 101);
}

}  // namespace
