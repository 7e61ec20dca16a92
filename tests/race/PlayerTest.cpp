// The player's truck: controls, contacts with opponents and their damage, blinking, the wrong-way
// watch, place and checkpoints.
#include "tests/support/RaceFixture.h"

#include "race/EnemyCar.h"
#include "race/Player.h"
#include "world/CarTen.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using game::TControl;
using test_support::RaceFixture;

game::TPlayer* MakePlayer(RaceFixture& f) {
  auto* p = f.sprites.Make<game::TPlayer>(f.race, 400, 300, 0, -90, false);
  p->Steering = 2;
  p->ControlEnabled = true;
  return p;
}

TEST(PlayerTest, SteeringKeysNeedSomeSpeedAndRightWins) {
  struct Row {
    const char* what;
    double speed;
    bool left, right, handbrake;
    double bodyAfter;
    bool skidding;
  };
  const Row rows[] = {
      {"left at 0.3: too slow to turn", 0.3, true, false, false, -90, false},
      {"left just above 0.3", 0.31, true, false, false, -92, false},
      {"right in reverse above 0.3 (turns the other way)", -0.31, false, true, false, -92, false},
      {"both held: right wins", 1, true, true, false, -88, false},
      {"handbrake below the steering speed still skids", 0.1, false, false, true, -90, true},
  };
  for (const Row& r : rows) {
    RaceFixture f;
    game::TPlayer* p = MakePlayer(f);
    p->Speed = r.speed;
    game::TDriverInput& input = f.race.Input[0];
    input.Set(TControl::Left, r.left, false);
    input.Set(TControl::Right, r.right, false);
    input.Set(TControl::Handbrake, r.handbrake, false);
    p->ReadControls();
    EXPECT_DOUBLE_EQ(p->BodyAngle, r.bodyAfter) << r.what;
    EXPECT_EQ(p->Skidding, r.skidding) << r.what;
  }
}

TEST(PlayerTest, ThrottleBrakeHandbrakeAndReleases) {
  RaceFixture f;
  game::TPlayer* p = MakePlayer(f);
  game::TDriverInput& input = f.race.Input[0];
  input.Set(TControl::Accelerate, true, false);
  input.Set(TControl::Brake, true, false);  // accelerating wins
  p->ReadControls();
  EXPECT_DOUBLE_EQ(p->Propulsion, p->Acceleration);
  input.Set(TControl::Accelerate, false, false);
  p->ReadControls();
  EXPECT_DOUBLE_EQ(p->Propulsion, -p->BrakeRate);
  // The handbrake works against the direction of travel.
  input.Set(TControl::Brake, false, false);
  input.Set(TControl::Handbrake, true, false);
  p->Speed = -1;
  p->ReadControls();
  EXPECT_DOUBLE_EQ(p->Propulsion, p->Braking);
  // A released throttle or brake cuts the propulsion; each release is taken once, and the horn's
  // is left to whoever sounds it.
  input.Set(TControl::Brake, false, true);
  input.Set(TControl::Handbrake, true, true);
  input.Set(TControl::Horn, false, true);
  p->ReadControls();
  EXPECT_DOUBLE_EQ(p->Propulsion, 0);
  EXPECT_FALSE(input.WasReleased(TControl::Brake));
  EXPECT_FALSE(input.WasReleased(TControl::Handbrake));
  EXPECT_FALSE(input.IsHeld(TControl::Handbrake));
  EXPECT_EQ(input.Taken,
            game::TDriverInput::Bit(TControl::Brake) | game::TDriverInput::Bit(TControl::Handbrake));
  EXPECT_TRUE(input.WasReleased(TControl::Horn));
}

TEST(PlayerTest, WithoutControlTheTruckCoastsAndKeysWait) {
  RaceFixture f;
  game::TPlayer* p = MakePlayer(f);
  p->ControlEnabled = false;
  p->Speed = 1;
  p->Propulsion = 0.05;
  f.race.Input[0].Set(TControl::Accelerate, true, false);
  f.race.Input[0].Set(TControl::Left, false, true);
  p->Update(0);
  EXPECT_DOUBLE_EQ(p->Propulsion, 0);
  EXPECT_NEAR(p->Speed, (1 - 0.011) * 0.997, 1e-12);
  EXPECT_TRUE(f.race.Input[0].WasReleased(TControl::Left));  // taken once the controls are read
  EXPECT_EQ(f.race.Input[0].Taken, 0);
}

// An opponent parked on the player, moving straight up at the given speed while the player
// stands: the closing speed is that speed.
TEST(PlayerTest, ContactDamageByClosingSpeed) {
  struct Row {
    double closing;
    int32_t health;
  };
  const Row rows[] = {{4, 100}, {4.5, 99}, {7.5, 98}, {9.99, 98}, {10, 100}, {12, 100}};
  for (const Row& r : rows) {
    RaceFixture f;
    game::TPlayer* p = MakePlayer(f);
    auto* e = f.sprites.Make<game::TEnemyCar>(f.race, 400, 300, 0, 0, -90, false, 1);
    e->Speed = r.closing;
    p->RespondTo(*e);
    EXPECT_EQ(p->Health, r.health) << r.closing;
  }
}

TEST(PlayerTest, ContactPushesSlowsAndTurns) {
  RaceFixture f;
  f.race.Enemies[0] = f.sprites.Make<game::TEnemyCar>(f.race, 430, 300, 0, 0, -90, false, 1);
  game::TPlayer* p = MakePlayer(f);
  p->UpdateCorners();
  f.race.Enemies[0]->UpdateCorners();
  game::TEnemyCar* e = f.race.Enemies[0];
  // The opponent to the right drives up at 5, the player up and slightly left at 4.
  e->Speed = 5;
  p->Speed = 4;
  p->MoveAngle = -100;
  p->CollideWithOpponents();
  EXPECT_TRUE(p->Touching[0]);
  // The opponent moves straight up: the push is 1.5 sideways and 3 along, away from it.
  EXPECT_NEAR(f.race.PushX, 1.5, 1e-9);
  EXPECT_NEAR(f.race.PushY, 0, 1e-9);
  EXPECT_DOUBLE_EQ(p->Speed, 4 * 0.99);
  EXPECT_DOUBLE_EQ(p->MoveAngle, -100 + 1.5);
  EXPECT_DOUBLE_EQ(p->BodyAngle, -90 + 1.5);
  // A blinking player is still marked as touching but not pushed.
  f.race.PushX = 0;
  p->StartBlinking();
  p->CollideWithOpponents();
  EXPECT_TRUE(p->Touching[0]);
  EXPECT_DOUBLE_EQ(f.race.PushX, 0);
}

TEST(PlayerTest, HitsThatWouldDestroyWreckOnce) {
  RaceFixture f;
  game::TPlayer* p = MakePlayer(f);
  p->Health = 2;
  p->Damage(2);
  EXPECT_TRUE(f.race.CrashPending);
  EXPECT_EQ(p->Health, 2);
  p->Damage(1);  // the same frame: the truck is already lost
  EXPECT_EQ(p->Health, 1);
  // Nothing counts outside the race state or after the finish.
  f.race.Phase = game::TRacePhase::Wrecked;
  p->Damage(5);
  p->Repair(5);
  EXPECT_EQ(p->Health, 1);
  f.race.Phase = game::TRacePhase::Running;
  f.race.RaceFinished = true;
  p->Damage(5);
  EXPECT_EQ(p->Health, 1);
}

TEST(PlayerTest, BlinkingTogglesEveryTenFramesFor200) {
  RaceFixture f;
  game::TPlayer* p = MakePlayer(f);
  p->ControlEnabled = false;
  p->StartBlinking();
  int toggles = 0;
  bool visible = p->Visible;
  int frames = 0;
  while (p->Blinking && frames < 1000) {
    p->Update(0);
    ++frames;
    EXPECT_EQ(p->Shadow->Visible, p->Visible);
    if (p->Visible != visible) ++toggles;
    visible = p->Visible;
  }
  // Counters 0, 10, ..., 190 toggle; at 200 the toggle and the end fall in one frame, which ends
  // visible.
  EXPECT_EQ(frames, 201);
  EXPECT_EQ(toggles, 20);
  EXPECT_TRUE(p->Visible);
  EXPECT_TRUE(p->Shadow->Visible);
}

TEST(PlayerTest, WrongWayCountsOnlyDrivingDownTheScreen) {
  RaceFixture f;
  game::TPlayer* p = MakePlayer(f);
  p->ControlEnabled = false;
  struct Step {
    double body;
    double speed;
    double wrongWayAfter;
  };
  const Step steps[] = {
      {-90, 5, 0},                 // up the road: stays at 0
      {90, 4, -4},                 // down the screen
      {90, 4, -8},  {-90, 3, -5},  // back up: toward 0
      {-90, 9, -5},                // would pass 0: unchanged
      {0, 5, -5},                  // across: nothing
  };
  for (const Step& s : steps) {
    p->BodyAngle = s.body;
    p->Angle = static_cast<float>(s.body - 90);
    p->Speed = s.speed;
    p->TrackWrongWay();
    EXPECT_NEAR(p->WrongWay, s.wrongWayAfter, 1e-9) << s.body << " " << s.speed;
  }
}

TEST(PlayerTest, PlaceAndNextCheckpoint) {
  RaceFixture f;
  game::TPlayer* p = MakePlayer(f);
  for (int k = 0; k < 3; ++k) f.sprites.Make<game::TEnemyCar>(f.race, 100, 2000, 0, k, -90, false, k + 1);
  f.race.CheckpointCount = 3;
  f.race.Checkpoints[1] = {p->CentreX() + 150, p->CentreY() - 199, 1};
  f.race.Checkpoints[2] = {p->CentreX(), p->CentreY() - 1000, 2};
  f.race.Checkpoints[3] = {p->CentreX(), p->CentreY() - 2000, 3};
  f.race.CheckpointDistance = {0, 0, 100, 200};
  f.race.EnemyProgress[0] = 1e9;
  f.race.EnemyProgress[1] = -1e9;
  f.race.EnemyProgress[2] = 1e9;
  p->Update(0);
  EXPECT_EQ(p->Place, 3);
  EXPECT_EQ(p->NextCheckpoint, 2);  // checkpoint 1 lay within 200 on both axes
  p->PlaceTracking = false;
  f.race.EnemyProgress[2] = -1e9;
  p->Update(0);
  EXPECT_EQ(p->Place, 3);  // frozen after the finish
}

}  // namespace
