// The opponents' driver: speed choice, target checkpoints, steering, avoidance, contacts, coasting
// and race distance.
#include "tests/support/RaceFixture.h"

#include "race/EnemyCar.h"
#include "race/Player.h"
#include "world/Arrow.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using test_support::RaceFixture;

game::TEnemyCar* MakeOpponent(RaceFixture& f, double x, double y, int32_t slot = 0) {
  auto* e = f.sprites.Make<game::TEnemyCar>(f.race, x, y, 0, slot, -90, false, slot + 1);
  f.race.Enemies[slot] = e;
  return e;
}

TEST(OpponentTest, SpeedChoiceByTheGapToTheTarget) {
  struct Row {
    double body;     // the body arrow's angle, last frame
    double bearing;  // to the target
    double speed;
    bool brake;
  };
  const Row rows[] = {
      {-90, -80, 8.9, false},                          // on course within 10 degrees: throttle at any speed
      {-90, -80, 100, false}, {-90, -30, 5.0, false},  // 60 degrees off: brake above 6 - 2 cos 60 = 5
      {-90, -30, 5.01, true}, {-90, 1, 2.0, false},    // behind (91 degrees): throttle up to 2, brake above
      {-90, 1, 2.01, true},   {-90, 0, 2.01, false},   // exactly 90 is not behind: 6 - 2 cos 90 = 6
      {-90, 0, 6.01, true},   {350, -5, 20, false},    // the gap measured across 360: 5 degrees
      {-270, 80, 20, false},                           // -270 and 80: 10 degrees apart through the full turn
  };
  for (const Row& r : rows) {
    RaceFixture f;
    game::TEnemyCar* e = MakeOpponent(f, 400, 300);
    e->BodyArrow->Angle = static_cast<float>(r.body);
    e->Speed = r.speed;
    const game::TEnemyCar::TRequests q = e->ChooseSpeed(r.bearing);
    EXPECT_EQ(q.Brake, r.brake) << r.body << " " << r.bearing << " " << r.speed;
    EXPECT_NE(q.Throttle, q.Brake);
  }
}

// Checkpoints straight up from the truck's column, 300 apart.
void LayColumn(game::TRace& race, double x, double firstY, int32_t count) {
  race.CheckpointCount = count;
  for (int32_t k = 1; k <= count; ++k) race.Checkpoints[k] = {x, firstY - 300.0 * (k - 1), k};
}

TEST(OpponentTest, TargetAdvancesWithin200AndWraps) {
  struct Row {
    int32_t target;
    double dx, dy;  // target checkpoint minus the truck's centre
    int32_t after;
  };
  const Row rows[] = {{1, 150, -199, 2}, {1, 200, -100, 1}, {1, 50, -200, 1}, {3, 0, -50, 1}};
  for (const Row& r : rows) {
    RaceFixture f;
    game::TEnemyCar* e = MakeOpponent(f, 400, 300);
    e->LaneOffset = 0;
    f.race.CheckpointCount = 3;
    for (int32_t k = 1; k <= 3; ++k)
      f.race.Checkpoints[k] = {400.0 + r.dx, 300.0 + r.dy - (k == r.target ? 0 : 5000), k};
    e->TargetCheckpoint = r.target;
    e->Drive();
    EXPECT_EQ(e->TargetCheckpoint, r.after) << r.target << " " << r.dx << " " << r.dy;
  }
}

TEST(OpponentTest, SteersTowardTheTargetUnlessItIsInItsColumn) {
  struct Row {
    double targetDx;  // the target's X minus the truck's centre, 1000 pixels up
    bool left, right;
  };
  const Row rows[] = {{200, false, true}, {-200, true, false}, {1.4, false, false}, {0, false, false}};
  for (const Row& r : rows) {
    RaceFixture f;
    game::TEnemyCar* e = MakeOpponent(f, 400, 300);
    e->LaneOffset = 0;
    e->Speed = 3;
    LayColumn(f.race, e->CentreX() + r.targetDx, e->CentreY() - 1000, 2);
    const game::TEnemyCar::TRequests q = e->Drive();
    EXPECT_EQ(q.Left, r.left) << r.targetDx;
    EXPECT_EQ(q.Right, r.right) << r.targetDx;
    // The bearing is kept whether or not the steering ran: up the screen, a little to the side.
    EXPECT_NEAR(e->TargetArrow->Angle, std::atan2(-1000, r.targetDx) * 180 / game::kPi, 1e-4);
  }
}

TEST(OpponentTest, FarBehindAndFacingDownItTurnsRound) {
  RaceFixture f;
  game::TEnemyCar* e = MakeOpponent(f, 400, 5000);
  LayColumn(f.race, 400, 300, 4);
  e->BodyAngle = e->MoveAngle = 90;
  e->TargetCheckpoint = 4;
  e->Update(0);
  EXPECT_EQ(e->TargetCheckpoint, 1);
  EXPECT_LT(e->BodyAngle, -85);  // up the road again
  // Facing down but not far enough below: left alone.
  game::TEnemyCar* near = MakeOpponent(f, 400, 3000, 1);
  near->BodyAngle = near->MoveAngle = 90;
  near->Update(0);
  EXPECT_EQ(near->TargetCheckpoint, 1);
  EXPECT_NEAR(near->BodyAngle, 90, 1e-9);
}

// A bomb's spin leaves the body angle anywhere (-905, -1326 were seen): facing down the screen is
// judged on the angle taken into one turn.
TEST(OpponentTest, FarBehindFacingDownIsJudgedWithinOneTurn) {
  struct Row {
    double bodyAngle;
    bool turnsRound;
  };
  const Row rows[] = {{90, true},          {90 - 3 * 360, true}, {450, true},  {-270, true},
                      {119.5 + 720, true}, {-1326, true},        {-90, false}, {-905, false},
                      {70 - 360, false},   {120 + 360, false}};
  for (const Row& r : rows) {
    RaceFixture f;
    game::TEnemyCar* e = MakeOpponent(f, 400, 5000);
    LayColumn(f.race, 400, 300, 4);
    e->BodyAngle = e->MoveAngle = r.bodyAngle;
    e->TargetCheckpoint = 2;
    e->Update(0);
    EXPECT_EQ(e->TargetCheckpoint, r.turnsRound ? 3 : 2) << r.bodyAngle;
    if (r.turnsRound) {
      EXPECT_LT(e->BodyAngle, -85) << r.bodyAngle;
    }
  }
}

TEST(OpponentTest, NotRacingItCoastsOrCreepsNearTheFirstCheckpoint) {
  RaceFixture f;
  game::TEnemyCar* e = MakeOpponent(f, 400, 300);
  LayColumn(f.race, 400, -2000, 2);
  e->Speed = 3;
  e->Update(0);
  EXPECT_DOUBLE_EQ(e->Propulsion, -0.011 / 2);
  f.race.Checkpoints[1] = {e->X() + 60, e->Y() + 80, 1};
  e->Update(0);
  EXPECT_DOUBLE_EQ(e->Propulsion, 0.01);
}

TEST(OpponentTest, RaceDistanceCountsAFinishedLapAhead) {
  RaceFixture f;
  game::TEnemyCar* e = MakeOpponent(f, 400, 300, 2);
  LayColumn(f.race, e->CentreX(), e->CentreY(), 3);
  f.race.CheckpointDistance = {0, 0, 30, 60};
  e->Update(0);
  EXPECT_NEAR(f.race.EnemyProgress[2], 60 + e->Progress, 1e-9);
  e->FinishCount = 1;
  e->Update(0);
  EXPECT_NEAR(f.race.EnemyProgress[2], 120 + e->Progress, 1e-9);
}

TEST(OpponentTest, ContactsWithTrucksAndTheBlinkingPlayer) {
  RaceFixture f;
  game::TPlayer* p = f.sprites.Make<game::TPlayer>(f.race, 400, 300, 0, -90, false);
  f.race.Player = p;
  game::TEnemyCar* e = MakeOpponent(f, 420, 300);
  e->UpdateCorners();
  // Alone in the field: only the player is tested. The player is on its left: moved right.
  const float x0 = e->X();
  e->Collide();
  EXPECT_TRUE(e->TouchingPlayer);
  EXPECT_FLOAT_EQ(e->X(), x0 + 1.5f);
  // A blinking player is touched but not answered.
  p->StartBlinking();
  const float x1 = e->X();
  e->Collide();
  EXPECT_TRUE(e->TouchingPlayer);
  EXPECT_FLOAT_EQ(e->X(), x1);
  // A second opponent on top of it: both flags and a move away from it.
  game::TEnemyCar* other = MakeOpponent(f, 420, 330, 1);
  other->UpdateCorners();
  const float y0 = e->Y();
  e->Collide();
  EXPECT_TRUE(e->Touching[1]);
  EXPECT_LT(e->Y(), y0);
}

TEST(OpponentTest, AvoidsTrucksAheadAndBrakesForThem) {
  RaceFixture f;
  game::TEnemyCar* e = MakeOpponent(f, 400, 300);
  e->Speed = 5;
  e->PlaceSensors();
  // A truck straight ahead, a little to the right of the steering sensor, and touching the
  // brake sensor's square.
  const game::TSensor& brake = e->Sensors[3];
  game::TEnemyCar* ahead = MakeOpponent(f, brake.X + 10, brake.Y - 10, 1);
  ahead->UpdateCorners();
  e->UpdateCorners();
  e->ScanAhead();
  EXPECT_TRUE(e->Sensors[3].BrakeAhead);
  EXPECT_TRUE(e->Sensors[2].SteerAwayLeft);
  EXPECT_FALSE(e->Sensors[2].SteerAwayRight);
}

}  // namespace
