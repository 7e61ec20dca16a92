/*
 * Builds whole races on the RaceFixture's sprites and checks the numbers that come out. BuildRace
 * lays out the cars, the start, the first road pieces, the finish line and the panels; StreamRoad
 * then adds road at the top as ShiftWorld moves the world. Those two depend on each other through
 * LastPiece and PieceIndex, so the streaming tests call PullRoadDown before they expect a new
 * piece. Positions are in pixels with y growing downwards, so the road ahead has ever smaller y.
 */
#include "tests/support/RaceFixture.h"

#include "engine/Random.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/RaceBuild.h"
#include "world/Bar.h"
#include "world/Bonus.h"
#include "world/FinishLine.h"
#include "world/Panel.h"
#include "world/RoadBack.h"
#include "world/RoadPaint.h"
#include "world/RoadPart.h"
#include "world/RoadRock.h"
#include "world/SpeedArrow.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using test_support::RaceFixture;
using test_support::SpritesOf;

TEST(BuildRaceTest, NineOpponentsOnTheGridAheadOfThePlayer) {
  RaceFixture f;
  // A fixed seed makes the random choices of the build the same on each run.
  engine::RandSeed(21);
  f.race.OpponentCount = 9;
  f.race.RoadLength = 90;
  f.race.BonusBase = 2500;
  f.race.TimeLimitMinutes = 1;
  f.race.TimeLimitSeconds = 16;
  game::BuildRace(f.race);

  ASSERT_NE(f.race.Player, nullptr);
  // X and Y are the sprite's top left corner, so half the size is added to compare centres.
  EXPECT_FLOAT_EQ(f.race.Player->X() + f.race.Player->Width() / 2.0f, 396);
  EXPECT_FLOAT_EQ(f.race.Player->Y() + f.race.Player->Height() / 2.0f, 460);
  EXPECT_DOUBLE_EQ(f.race.Player->BodyAngle, -90);
  EXPECT_FALSE(f.race.Player->ControlEnabled);
  ASSERT_NE(f.race.Player->HealthBar, nullptr);

  EXPECT_EQ(f.race.CarCount, 10);
  ASSERT_EQ(f.race.EnemyCount, 9);
  for (int k = 0; k < 9; ++k) {
    const game::TEnemyCar* e = f.race.Enemies[k];
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Slot, k);
    EXPECT_EQ(e->Number, k + 1);
    EXPECT_FALSE(e->Driving);
    EXPECT_DOUBLE_EQ(e->CentreX(), 330 + f.race.StartGrid[k + 1].DX);
    // The grid origin is (330, -630), and cars stand 50 below their slot's DY. Opponent k takes
    // slot k + 1. The first slot's DY is 100, so its car is at -630 + 100 + 50 = -480, which is
    // 940 ahead of the player at 460.
    EXPECT_DOUBLE_EQ(e->CentreY(), -630 + f.race.StartGrid[k + 1].DY + 50);
  }
  EXPECT_DOUBLE_EQ(460 - f.race.Enemies[0]->CentreY(), 940);
  EXPECT_EQ(f.race.Enemies[9], nullptr);

  // Ten grid marks and the start line.
  int marks = 0, startLines = 0;
  // Grid marks and the start line are the same sprite type, so the picture tells them apart.
  for (auto* p : SpritesOf<game::TRoadPaint>(f.sprites)) {
    marks += p->Image() == f.Picture("inplace") ? 1 : 0;
    if (p->Image() == f.Picture("startline")) {
      ++startLines;
      EXPECT_FLOAT_EQ(p->X() + p->Width() / 2.0f, 330);
      EXPECT_FLOAT_EQ(p->Y() + p->Height() / 2.0f, -630);
    }
  }
  EXPECT_EQ(marks, 10);
  EXPECT_EQ(startLines, 1);

  // Fourteen lead-in straights and six generated pieces, none with a bonus.
  EXPECT_EQ(SpritesOf<game::TRoadPart>(f.sprites).size(), 20u);
  EXPECT_TRUE(SpritesOf<game::TBonus>(f.sprites).empty());
  EXPECT_EQ(f.race.PieceIndex, 6);
  ASSERT_NE(f.race.LastPiece, nullptr);
  // The lead-in ends 1200 above the start line and each generated piece adds 300: -630 - 1200 -
  // 1800 = -3630.
  EXPECT_FLOAT_EQ(f.race.LastPiece->Y(), -630 - 1200 - 6 * 300);
  EXPECT_EQ(f.race.Road.PieceTotal, 111);
  EXPECT_EQ(f.race.CheckpointCount, 119);
  // 118 steps of at least 30 make 3540; the tiny allowance is for rounding.
  EXPECT_GT(f.race.CheckpointDistance[119], 118 * 30.0 - 1e-9);

  auto lines = SpritesOf<game::TFinishLine>(f.sprites);
  ASSERT_EQ(lines.size(), 1u);
  // BuildRace has moved its own cursor on while adding pieces, so the expected point is worked out
  // from a second race whose cursor is set back to y = -1830.
  game::TRace probe;  // the road cursor as the line was placed: the top of the lead-in
  probe.Road = f.race.Road;
  probe.RoadCursorX = 330;
  probe.RoadCursorY = -630 - 1200;
  const game::TPoint at = game::FinishLinePoint(probe);
  EXPECT_NEAR(lines[0]->X() + lines[0]->Width() / 2.0, at.X, 1e-3);
  EXPECT_NEAR(lines[0]->Y() + lines[0]->Height() / 2.0, at.Y, 1e-3);

  EXPECT_EQ(f.race.ClockMinutes, 1);
  EXPECT_EQ(f.race.ClockSeconds, 16);
  EXPECT_EQ(f.race.RaceBonus, 2500);
  EXPECT_EQ(SpritesOf<game::TPanel>(f.sprites).size(), 2u);
  auto needles = SpritesOf<game::TSpeedArrow>(f.sprites);
  ASSERT_EQ(needles.size(), 1u);
  EXPECT_DOUBLE_EQ(needles[0]->ForwardMax, f.race.Player->MaxSpeed);
  EXPECT_DOUBLE_EQ(needles[0]->ReverseMax, -2.0);
}

TEST(BuildRaceTest, ThreeOpponentsAtTheStartOfACareer) {
  RaceFixture f;
  game::BuildRace(f.race);
  EXPECT_EQ(f.race.EnemyCount, 3);
  EXPECT_EQ(f.race.CarCount, 4);
  // Slot 4 (+70, 440) is the player's, so the grid origin is (330, -30); slot 3 is (-70, 300).
  EXPECT_DOUBLE_EQ(f.race.Enemies[2]->CentreX(), 260);
  // -30 + 300 + 50 = 320, by the same sum as on the full grid.
  EXPECT_DOUBLE_EQ(f.race.Enemies[2]->CentreY(), 320);
}

// Brings the newest piece's top edge down to the streaming point, the way the scroll would.
void PullRoadDown(game::TRace& race) {
  // Needs a built race, as LastPiece is used without a check. A piece at -3630 gives dy = 3330 and
  // ends at -300.
  game::TRoadPart* last = race.LastPiece;
  const float dy = -300.0f - last->Y();
  game::ShiftWorld(race, 0, dy);
}

TEST(StreamRoadTest, OnePiecePerFrameNeverPastTheEndAndNoBonusesOnTheLastTwelve) {
  RaceFixture f;
  engine::RandSeed(4);
  f.race.RoadLength = 0;   // the shortest road: the closing piece and the tail
  f.race.CoinLimit = 600;  // every bonus a coin: nothing spins the trucks
  game::BuildRace(f.race);
  ASSERT_EQ(f.race.Road.PieceTotal, 21);

  size_t pieces = SpritesOf<game::TRoadPart>(f.sprites).size();
  // Indexes up to 21 allow 22 pieces at most, so 40 frames leave at least 18 in which nothing may
  // be added.
  for (int frame = 0; frame < 40; ++frame) {
    game::TRoadPart* before = f.race.LastPiece;
    // Read before StreamRoad advances it: this is the index of the piece about to be added.
    const int32_t index = f.race.PieceIndex;
    const size_t bonuses = SpritesOf<game::TBonus>(f.sprites).size();
    PullRoadDown(f.race);
    game::StreamRoad(f.race);
    const size_t now = SpritesOf<game::TRoadPart>(f.sprites).size();
    if (index <= 21) {
      ASSERT_EQ(now, pieces + 1) << "frame " << frame;
      game::TRoadPart* added = f.race.LastPiece;
      // Joined at the newest piece's exit.
      EXPECT_FLOAT_EQ(added->X() + added->EntryOffset, before->X() + before->ExitOffset);
      // The older piece was pulled to -300, so the new one has its top at -600.
      EXPECT_FLOAT_EQ(added->Y() + 300, before->Y());
      EXPECT_EQ(added->Kind, f.race.Road.PieceKinds[index]);
      // 21 - 11 = 10, and indexes 10 to 21 are the last twelve pieces.
      if (index >= 21 - 11) {
        EXPECT_EQ(SpritesOf<game::TBonus>(f.sprites).size(), bonuses) << "piece " << index;
      }
    } else {
      ASSERT_EQ(now, pieces) << "frame " << frame;
      EXPECT_EQ(f.race.LastPiece, before);
    }
    pieces = now;
    EXPECT_LE(f.race.PieceIndex, 22);
  }
  EXPECT_EQ(f.race.PieceIndex, 22);
}

TEST(StreamRoadTest, WaitsForTheNewestPieceAndRunsOnlyWhileRacing) {
  RaceFixture f;
  game::BuildRace(f.race);
  const int32_t index = f.race.PieceIndex;
  game::StreamRoad(f.race);  // the newest piece is far above the screen
  EXPECT_EQ(f.race.PieceIndex, index);
  PullRoadDown(f.race);
  f.race.Phase = game::TRacePhase::Paused;
  game::StreamRoad(f.race);
  EXPECT_EQ(f.race.PieceIndex, index);
  f.race.Phase = game::TRacePhase::Wrecked;
  game::StreamRoad(f.race);
  // The paused call left the road in place, so no second pull is needed. A wreck does not stop the
  // road as a pause does.
  EXPECT_EQ(f.race.PieceIndex, index + 1);
}

TEST(ShiftWorldTest, MovesOpponentsCheckpointsAndGroundObjectsOnly) {
  RaceFixture f;
  f.race.CoinLimit = 600;
  game::BuildRace(f.race);
  // The build may place no bonus by itself, so one is added to make sure the type is covered.
  f.sprites.Make<game::TBonus>(f.race, 100.0f, 100.0f, game::TBonusKind::Coin10);

  std::vector<std::pair<engine::TSprite*, float>> before;
  for (int32_t i = 0; i < f.sprites.Count(); ++i)
    before.emplace_back(f.sprites.Items(i), f.sprites.Items(i)->X());
  const double checkpointX = f.race.Checkpoints[5].X;
  game::ShiftWorld(f.race, 3, 0);
  EXPECT_DOUBLE_EQ(f.race.Checkpoints[5].X, checkpointX + 3);
  int moved = 0;
  for (auto& [sprite, x] : before) {
    // The ground types and the opponents must move by 3; other sprites, such as the player and the
    // panels, must keep their x. A new sprite type that scrolls with the road has to be added to
    // this list.
    const bool ground = dynamic_cast<game::TRoadPart*>(sprite) || dynamic_cast<game::TRoadBack*>(sprite) ||
                        dynamic_cast<game::TRoadPaint*>(sprite) || dynamic_cast<game::TRoadRock*>(sprite) ||
                        dynamic_cast<game::TBonus*>(sprite) || dynamic_cast<game::TFinishLine*>(sprite) ||
                        dynamic_cast<game::TEnemyCar*>(sprite);
    EXPECT_FLOAT_EQ(sprite->X(), ground ? x + 3 : x) << sprite->Name();
    moved += ground ? 1 : 0;
  }
  // Guards against a nearly empty world, where the loop would pass without proving much.
  EXPECT_GT(moved, 100);
}

}  // namespace
