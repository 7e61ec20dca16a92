#include "tests/support/RaceFixture.h"

#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/RaceBuild.h"
#include "world/Panel.h"
#include "world/RoadPaint.h"
#include "world/RoadRock.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using game::TPoint;
using game::TRoadRock;
using game::WallResponse;
using test_support::RaceFixture;

TEST(WallResponseTest, Cases) {
  struct Case {
    const char* what;
    double speed;
    double moveAngle;
    TPoint wall;  // centre; the truck's is (0, 0)
    double pushX, pushY, turn, after;
    int damage;
  } cases[] = {
      // At rest: pushed by 2 n, turned by 2 (2 - 2 (n.x - n.y)) the positive way, no speed, no damage.
      {"standing, wall below", 0, -90, {0, 10}, 0, 2, 8, 0, 0},
      {"standing, wall to the right", 0, -90, {10, 0}, 2, 0, 0, 0, 0},
      // Head-on keeps 0.45 of the speed.
      {"head-on", 8, -90, {0, -10}, 0, -2, -4, 3.6, 24},
      // Grazing along the wall keeps 0.95.
      {"along the wall", 8, -90, {10, 0}, 1, 0, -8, 7.6, 24},
      // Moving away never speeds a truck up.
      {"moving away", 5, 90, {0, -10}, 0, -2, 4, 5, 15},
      // Reversing keeps exactly its speed, into the wall or away from it; no damage is asked for.
      {"reversing into it", -2, -90, {0, 10}, 0, 2, 4, -2, -6},
      {"reversing away", -2, -90, {0, -10}, 0, -2, 4, -2, -6},
      {"speed 10", 10, -90, {0, -10}, 0, -2, -4, 4.5, 30},
      {"7.5 rounds to the even 22", 7.5, -90, {0, -10}, 0, -2, -4, 3.375, 22},
      // Centres on top of each other: n = (1, 1).
      {"coincident centres", 0, -90, {0, 0}, 2, 2, 4, 0, 0},
  };
  for (const Case& c : cases) {
    const game::TWallHit hit = WallResponse({0, 0}, c.speed, c.moveAngle, c.wall, 0);
    EXPECT_NEAR(hit.PushX, c.pushX, 1e-9) << c.what;
    EXPECT_NEAR(hit.PushY, c.pushY, 1e-9) << c.what;
    EXPECT_NEAR(hit.Turn, c.turn, 1e-9) << c.what;
    EXPECT_NEAR(hit.Speed, c.after, 1e-9) << c.what;
    EXPECT_EQ(hit.Damage, c.damage) << c.what;
  }
}

// A straight wall (224 x 150) whose left edge reaches 5 pixels into the player's truck at
// (396, 460), the truck driving up the screen.
struct WallFixture : RaceFixture {
  WallFixture() {
    race.Player = sprites.Make<game::TPlayer>(race, 396, 460, 0, -90, false);
    wall = sprites.Make<TRoadRock>(race, 396.0f + 20 - 5 + 112, 460.0f, TRoadRock::kStraightWall, 0.0);
  }
  game::TEnemyCar* AddOpponent(double x, double y) {
    const int32_t slot = race.EnemyCount;
    auto* enemy = sprites.Make<game::TEnemyCar>(race, x, y, 0, slot, -90, false, slot + 1);
    race.Enemies[slot] = enemy;
    return enemy;
  }
  TRoadRock* wall;
};

TEST(RoadRockTest, PlayerHitAtSpeed10MovesTheWorldTurnsSlowsAndDamages) {
  WallFixture f;
  game::TPlayer& player = *f.race.Player;
  player.Speed = 10;
  auto* paint = f.sprites.Make<game::TRoadPaint>(f.race, 100, 100, 0, 0, uint8_t{0});
  auto* panel = f.sprites.Make<game::TPanel>(f.race, 0, 431, 0);
  auto* enemy = f.AddOpponent(100, -500);
  f.race.Road.PieceTotal = 2;
  game::BuildCheckpoints(f.race);
  const float paintX = paint->X(), enemyX = enemy->X(), wallX = f.wall->X();
  const double checkpointX = f.race.Checkpoints[3].X;

  f.wall->Update(0);
  ASSERT_TRUE(f.wall->PlayerHit);
  // The wall is to the right: the world moves right by 1, the truck turns left and keeps 0.95.
  EXPECT_FLOAT_EQ(paint->X(), paintX + 1);
  EXPECT_FLOAT_EQ(enemy->X(), enemyX + 1);
  EXPECT_FLOAT_EQ(f.wall->X(), wallX + 1);
  EXPECT_DOUBLE_EQ(f.race.Checkpoints[3].X, checkpointX + 1);
  EXPECT_FLOAT_EQ(panel->X(), 0);  // the HUD stays
  EXPECT_NEAR(player.Speed, 9.5, 1e-9);
  EXPECT_NEAR(player.MoveAngle, -98, 1e-9);
  EXPECT_NEAR(player.BodyAngle, -98, 1e-9);
  EXPECT_EQ(player.Health, 70);
}

TEST(RoadRockTest, DamageOnlyWhileRacingAndNotBlinking) {
  struct Case {
    const char* what;
    game::TRacePhase phase;
    bool blinking;
    bool finished;
    int32_t health;
  } cases[] = {
      {"racing", game::TRacePhase::Running, false, false, 70},
      {"blinking", game::TRacePhase::Running, true, false, 100},
      {"wreck screen", game::TRacePhase::Wrecked, false, false, 100},
      {"after the finish", game::TRacePhase::Running, false, true, 100},
  };
  for (const Case& c : cases) {
    WallFixture f;
    f.race.Phase = c.phase;
    f.race.Player->Blinking = c.blinking;
    f.race.RaceFinished = c.finished;
    f.race.Player->Speed = 10;
    f.wall->Update(0);
    EXPECT_TRUE(f.wall->PlayerHit) << c.what;
    EXPECT_EQ(f.race.Player->Health, c.health) << c.what;
  }
}

TEST(RoadRockTest, HitThatWouldEmptyHealthWrecksTheTruckInstead) {
  WallFixture f;
  f.race.Player->Health = 30;
  f.race.Player->Speed = 10;
  f.wall->Update(0);
  EXPECT_EQ(f.race.Player->Health, 30);
  EXPECT_TRUE(f.race.CrashPending);
}

TEST(RoadRockTest, AnOpponentTouchingAWallIsStopped) {
  WallFixture f;
  f.race.Player->SetX(-2000);  // out of the way
  f.race.Player->UpdateCorners();
  // The wall spans x 411..635, y 385..535. Both trucks overlap it, one near its far corner.
  auto* near = f.AddOpponent(430, 410);
  auto* corner = f.AddOpponent(620, 520);
  near->Speed = corner->Speed = 4;
  near->MoveAngle = 0;  // driving right, into the wall
  const float nearX = near->X(), cornerX = corner->X();
  f.wall->Update(0);
  EXPECT_TRUE(f.wall->HitFlags[0]);
  EXPECT_TRUE(f.wall->HitFlags[1]);
  EXPECT_FALSE(f.wall->PlayerHit);
  EXPECT_LT(near->X(), nearX);  // pushed out to the left, away from the wall's centre
  EXPECT_LT(near->Speed, 4);
  EXPECT_GT(corner->X(), cornerX);  // pushed out to the right
}

// Walls test opponents near them only, but never miss one that touches them: an opponent overlapping
// a wall by its far end or from its left side (where the old offset-corner distance of 150 let
// trucks through the walls) is stopped like any other.
TEST(RoadRockTest, EveryOpponentOverlappingAWallIsTestedWhereverItTouches) {
  struct Layout {
    int32_t kind;
    double angle;
  };
  const Layout layouts[] = {{TRoadRock::kStraightWall, 0},   {TRoadRock::kStraightWall, 180},
                            {TRoadRock::kStraightWall, 13},  {TRoadRock::kDiagonalWall, 45},
                            {TRoadRock::kDiagonalWall, 225}, {TRoadRock::kDiagonalWall, 210}};
  for (const Layout& l : layouts) {
    SCOPED_TRACE(std::to_string(l.kind) + " at " + std::to_string(l.angle));
    RaceFixture f;
    auto* wall = f.sprites.Make<TRoadRock>(f.race, 1000.0f, 1000.0f, l.kind, l.angle);
    auto* enemy = f.sprites.Make<game::TEnemyCar>(f.race, 0.0, 0.0, 0, 0, -90, false, 1);
    f.race.Enemies[0] = enemy;
    wall->Update(0);
    int touching = 0, missed = 0, wrong = 0;
    for (double heading : {-90.0, -45.0, 0.0}) {
      for (double dx = -260; dx <= 260; dx += 8) {
        for (double dy = -260; dy <= 260; dy += 8) {
          enemy->BodyAngle = enemy->MoveAngle = heading;
          enemy->Angle = static_cast<float>(heading - 90);
          enemy->SetX(static_cast<float>(1000 + dx - enemy->Width() / 2.0));
          enemy->SetY(static_cast<float>(1000 + dy - enemy->Height() / 2.0));
          enemy->UpdateCorners();
          const bool overlap = game::QuadsOverlap(wall->Corners, enemy->Corners);
          wall->Update(0);
          touching += overlap ? 1 : 0;
          missed += overlap && !wall->HitFlags[0] ? 1 : 0;
          wrong += !overlap && wall->HitFlags[0] ? 1 : 0;
        }
      }
    }
    EXPECT_GT(touching, 100);
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(RoadRockTest, WallsMarkTheOpponentsSideSensors) {
  WallFixture f;
  auto* enemy = f.AddOpponent(-1000, -1000);
  // Sensor 0: 30 pixels left of the wall (its 80 x 80 square reaches in); sensor 1 far away;
  // sensor 2 inside the wall, but trucks alone concern it.
  enemy->Sensors[0].X = 381;
  enemy->Sensors[0].Y = 450;
  enemy->Sensors[1].X = 300;
  enemy->Sensors[1].Y = 450;
  enemy->Sensors[2].X = 500;
  enemy->Sensors[2].Y = 450;
  f.wall->Update(0);
  EXPECT_TRUE(enemy->Sensors[0].WallHit);
  EXPECT_FALSE(enemy->Sensors[1].WallHit);
  EXPECT_FALSE(enemy->Sensors[2].WallHit);
  // A later wall that does not touch the sensor leaves the mark for the driver to read.
  auto* other = f.sprites.Make<TRoadRock>(f.race, 2000.0f, 2000.0f, TRoadRock::kStraightWall, 0.0);
  other->Update(0);
  EXPECT_TRUE(enemy->Sensors[0].WallHit);
}

// A wall ahead of an opponent often reaches both side sensors' squares; it then marks only the
// sensor on its own side (the one lying deeper in it), so that the driver steers away from it and
// not into it. (Marking both, the right sensor's mark won and sent trucks into walls on their left:
// seen on a diagonal stretch, an opponent scraped along the left wall for 550 frames.)
TEST(RoadRockTest, AWallAheadMarksOnlyTheSensorOnItsSide) {
  for (const bool wallOnTheLeft : {true, false}) {
    SCOPED_TRACE(wallOnTheLeft ? "wall on the left" : "wall on the right");
    RaceFixture f;
    auto* enemy = f.sprites.Make<game::TEnemyCar>(f.race, 1000.0, 1000.0, 0, 0, -90, false, 1);
    f.race.Enemies[0] = enemy;
    // Heading up the screen; the sensors 100 pixels ahead, 52 apart.
    enemy->Sensors[0].X = 1000 - 26;
    enemy->Sensors[0].Y = 900;
    enemy->Sensors[1].X = 1000 + 26;
    enemy->Sensors[1].Y = 900;
    // A diagonal wall whose road-side face runs across the way ahead, nearer the one sensor.
    const float side = wallOnTheLeft ? -1.0f : 1.0f;
    auto* wall = f.sprites.Make<TRoadRock>(f.race, 1000.0f + side * 110.0f, 820.0f, TRoadRock::kDiagonalWall,
                                           wallOnTheLeft ? 225.0 : -45.0);
    wall->Update(0);
    EXPECT_EQ(enemy->Sensors[0].WallHit, wallOnTheLeft);
    EXPECT_EQ(enemy->Sensors[1].WallHit, !wallOnTheLeft);
    // The driver turns away from it (its target lies straight ahead).
    f.race.CheckpointCount = 1;
    f.race.Checkpoints[1] = {enemy->CentreX() - enemy->LaneOffset, 0, 1};
    enemy->Driving = true;
    const game::TEnemyCar::TRequests r = enemy->Drive();
    EXPECT_EQ(r.Right, wallOnTheLeft);
    EXPECT_EQ(r.Left, !wallOnTheLeft);
  }
}

TEST(RoadRockTest, CornersFollowTheWallsAngle) {
  RaceFixture f;
  // A diagonal wall (196 x 212) turned by 45 degrees about its centre (500, 500).
  auto* wall = f.sprites.Make<TRoadRock>(f.race, 500.0f, 500.0f, TRoadRock::kDiagonalWall, 45.0);
  wall->Update(0);
  const double r = std::hypot(98.0, 106.0);
  for (const TPoint& p : wall->Corners) EXPECT_NEAR(std::hypot(p.X - 500, p.Y - 500), r, 1e-4);
  EXPECT_TRUE(game::PointInQuad({500, 500}, wall->Corners));
  // The unturned rectangle's corner region is outside once turned.
  EXPECT_FALSE(game::PointInQuad({500 - 95, 500 - 100}, wall->Corners));
}

TEST(RoadRockTest, RemovedOnlyOncePast3000) {
  RaceFixture f;
  auto* at = f.sprites.Make<TRoadRock>(f.race, 0.0f, 0.0f, 0, 0.0);
  auto* past = f.sprites.Make<TRoadRock>(f.race, 0.0f, 0.0f, 0, 0.0);
  at->SetY(3000);
  past->SetY(3000.25f);
  at->Update(0);
  past->Update(0);
  EXPECT_FALSE(at->Dead());
  EXPECT_TRUE(past->Dead());
}

}  // namespace
