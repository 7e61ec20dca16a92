// The driving rules shared by every truck: throttle and brake limits, steering and skidding, the
// motion step's friction and travel direction, and progress along the checkpoints.
#include "tests/support/RaceFixture.h"

#include "race/Car.h"
#include "race/EnemyCar.h"
#include "race/Player.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using test_support::RaceFixture;

// A truck with round driving figures: steering 2 degrees a frame, grip 0.5.
game::TPlayer* MakeTruck(RaceFixture& f) {
  auto* p = f.sprites.Make<game::TPlayer>(f.race, 400, 300, 0, -90, false);
  p->Steering = 2;
  p->Grip = 0.5;
  p->MaxSpeed = 9;
  p->Acceleration = 0.05;
  return p;
}

TEST(TruckDrivingTest, ThrottleAndBrakeLimits) {
  struct Row {
    double speed;
    double propulsionBefore;
    double speedAfter;
    double propulsionAfter;
  };
  // Accelerate: at exactly MaxSpeed the old propulsion stays; above it the speed is cut back.
  const Row accelerate[] = {{8.99, 0, 8.99, 0.05}, {9.0, -0.03, 9.0, -0.03}, {9.5, 0.02, 9.0, 0.02}};
  // Brake: the same about ReverseLimit (-2).
  const Row brake[] = {{-1.99, 0, -1.99, -0.03}, {-2.0, 0.05, -2.0, 0.05}, {-2.5, 0.01, -2.0, 0.01}};
  RaceFixture f;
  game::TPlayer* t = MakeTruck(f);
  for (const Row& r : accelerate) {
    t->Speed = r.speed;
    t->Propulsion = r.propulsionBefore;
    t->Accelerate();
    EXPECT_DOUBLE_EQ(t->Speed, r.speedAfter) << r.speed;
    EXPECT_DOUBLE_EQ(t->Propulsion, r.propulsionAfter) << r.speed;
  }
  for (const Row& r : brake) {
    t->Speed = r.speed;
    t->Propulsion = r.propulsionBefore;
    t->Brake();
    EXPECT_DOUBLE_EQ(t->Speed, r.speedAfter) << r.speed;
    EXPECT_DOUBLE_EQ(t->Propulsion, r.propulsionAfter) << r.speed;
  }
}

TEST(TruckDrivingTest, Steering) {
  enum Side { kLeft, kRight };
  struct Row {
    const char* what;
    Side side;
    double speed;
    double moveAngle;  // the body starts at -90
    double bodyAfter;
    double moveAfter;
    bool skidding;
  };
  const Row rows[] = {
      {"left below 0.2 forward does nothing", kLeft, 0.2, -90, -90, -90, false},
      {"left just above 0.2 turns the body only", kLeft, 0.21, -90, -92, -90, false},
      {"left with a 25..70 gap drags and skids", kLeft, 5, -60, -92, -61, true},
      {"left with a gap above 70 drags the travel fully", kLeft, 5, -10, -92, -12, false},
      {"left in reverse turns the body clockwise", kLeft, -1, -90, -88, -90, false},
      {"left in reverse, gap above 70", kLeft, -1, -10, -88, -8, false},
      {"right forward turns clockwise", kRight, 0.01, -90, -88, -90, false},
      {"right with a 25..70 gap drags and skids", kRight, 5, -120, -88, -119, true},
      {"right at a standstill turns as in reverse", kRight, 0, -90, -92, -90, false},
      {"right in reverse, gap above 70", kRight, -1, -170, -92, -172, false},
  };
  for (const Row& r : rows) {
    RaceFixture f;
    game::TPlayer* t = MakeTruck(f);
    t->Speed = r.speed;
    t->MoveAngle = r.moveAngle;
    if (r.side == kLeft) {
      t->SteerLeft();
    } else {
      t->SteerRight();
    }
    EXPECT_DOUBLE_EQ(t->BodyAngle, r.bodyAfter) << r.what;
    EXPECT_DOUBLE_EQ(t->MoveAngle, r.moveAfter) << r.what;
    EXPECT_EQ(t->Skidding, r.skidding) << r.what;
  }
}

TEST(TruckDrivingTest, FrictionAndSkids) {
  struct Row {
    const char* what;
    double speed;
    bool skidding;
    double speedAfter;
  };
  const Row rows[] = {
      {"forward: drag only", 5, false, 5 * 0.997},
      {"forward skid: drag, then skid drag", 5, true, 5 * 0.997 * 0.992},
      {"reverse: drag only", -1, false, -1 * 0.997},
      {"reverse skid: stops at once", -1.5, true, 0},
  };
  for (const Row& r : rows) {
    RaceFixture f;
    game::TPlayer* t = MakeTruck(f);
    t->Speed = r.speed;
    t->Skidding = r.skidding;
    t->Propulsion = 0;
    t->MotionStep(game::TCar::TDriverKind::Player);
    EXPECT_DOUBLE_EQ(t->Speed, r.speedAfter) << r.what;
  }
}

TEST(TruckDrivingTest, TravelFollowsTheBody) {
  struct Row {
    game::TCar::TDriverKind driver;
    double gap;  // body minus travel
    double step;
  };
  using K = game::TCar::TDriverKind;
  // Player: beyond 10 degrees Steering x (Grip + 0.2 (1 - Grip)) = 2 x 0.6, else Steering x Grip.
  // Opponent: beyond 5 degrees Steering x Grip, else 1.1 (even past the body).
  const Row rows[] = {{K::Player, 20, 1.2},   {K::Player, 10, 1.0},  {K::Player, -0.5, -1.0},
                      {K::Opponent, 20, 1.0}, {K::Opponent, 5, 1.1}, {K::Opponent, 0.3, 1.1}};
  for (const Row& r : rows) {
    RaceFixture f;
    game::TPlayer* t = MakeTruck(f);
    t->Speed = 3;
    t->MoveAngle = -90 - r.gap;
    t->MotionStep(r.driver);
    EXPECT_NEAR(t->MoveAngle, -90 - r.gap + r.step, 1e-12) << r.gap;
    EXPECT_FLOAT_EQ(t->Angle, -180);
  }
}

TEST(TruckDrivingTest, SlidingTrucksSmokeEveryFifthFrame) {
  RaceFixture f;
  game::TPlayer* t = MakeTruck(f);
  int puffs = 0;
  for (int frame = 0; frame < 11; ++frame) {
    t->Speed = 5;
    t->MoveAngle = -70;  // 20 degrees off the body: sliding
    t->Skidding = true;  // keeps the travel direction where it is
    t->MotionStep(game::TCar::TDriverKind::Player);
    puffs = static_cast<int>(f.race.PendingSmoke.size());
  }
  EXPECT_EQ(puffs, 6);  // frames 0, 5 and 10, two puffs each, made after the sprites' pass
}

// Checkpoints 1..4 up the screen: a vertical stretch, a slanted one, a horizontal one.
void LayCheckpoints(game::TRace& race) {
  const game::TPoint points[] = {{400, 1000}, {400, 700}, {100, 300}, {500, 300}};
  race.CheckpointCount = 4;
  for (int k = 1; k <= 4; ++k) race.Checkpoints[k] = {points[k - 1].X, points[k - 1].Y, k};
  race.CheckpointDistance[1] = 0;
  race.CheckpointDistance[2] = 30;
  race.CheckpointDistance[3] = 80;
  race.CheckpointDistance[4] = 120;
}

TEST(TruckDrivingTest, ProgressAlongTheCheckpoints) {
  struct Row {
    const char* what;
    double x, y;  // the truck's centre
    double progress;
  };
  const Row rows[] = {
      {"vertical stretch, between 1 and 2", 430, 900, 10},
      {"vertical stretch, behind checkpoint 1", 380, 1050, -5},
      {"slanted stretch, on the line from 2 toward 3", 400 - 120, 700 - 160, 30 + 20},
      {"slanted stretch, off the line (foot of the perpendicular)", 400 - 120 + 40, 700 - 160 - 30, 30 + 20},
      {"horizontal stretch toward 4", 250, 330, 80 + 15},
      // From the last checkpoint the stretch leads back to the first; the foot lies outside it.
      {"beyond the last checkpoint", 560, 300, 120 - std::sqrt(72.0) / 10},
      {"equally near 2 and 3: the lower wins", 250, 500, 30 + 25},
      // Every checkpoint more than 2449 pixels (the square root of 6,000,000) away: still the
      // nearest one, 3000 pixels off, counts.
      {"far off the road, nearest to 3", 100, 300 - 3000, 80},
  };
  for (const Row& r : rows) {
    RaceFixture f;
    LayCheckpoints(f.race);
    game::TPlayer* t = MakeTruck(f);
    t->SetX(static_cast<float>(r.x - t->Width() / 2.0));
    t->SetY(static_cast<float>(r.y - t->Height() / 2.0));
    t->MeasureProgress();
    EXPECT_NEAR(t->Progress, r.progress, 1e-4) << r.what;
  }
}

}  // namespace

namespace {

// A bonus's speed effect lasts its frames and then undoes exactly what it did, for either driver.
TEST(TruckDrivingTest, SpeedEffectsRunOutAndUndoThemselves) {
  using Kind = game::TCar::TDriverKind;
  struct Case {
    const char* what;
    Kind driver;
    bool nitro;
    int32_t frames;
    double gripAfterStart;
  } cases[] = {
      {"player's nitro", Kind::Player, true, game::TCar::kNitroFrames, 0.5},
      {"opponent's nitro", Kind::Opponent, true, game::TCar::kNitroFrames, 0.5},
      {"player's slow-down", Kind::Player, false, game::TCar::kSlowFrames, 0.5 / 3},
      {"opponent's slow-down", Kind::Opponent, false, game::TCar::kSlowFrames, 0.5},
  };
  for (const Case& c : cases) {
    RaceFixture f;
    game::TPlayer* t = MakeTruck(f);
    t->Traction = 1;
    c.nitro ? t->StartNitro() : t->StartSlowdown(c.driver);
    EXPECT_DOUBLE_EQ(t->MaxSpeed, c.nitro ? 18 : 4.5) << c.what;
    EXPECT_DOUBLE_EQ(t->Grip, c.gripAfterStart) << c.what;
    for (int32_t i = 1; i < c.frames; ++i) t->MotionStep(c.driver);
    EXPECT_NE(t->SpeedEffect, game::TCar::TSpeedEffect::None) << c.what << ": one frame is left";
    t->Speed = 8;
    t->MotionStep(c.driver);
    EXPECT_EQ(t->SpeedEffect, game::TCar::TSpeedEffect::None) << c.what;
    EXPECT_EQ(t->EffectFrames, 0) << c.what;
    EXPECT_DOUBLE_EQ(t->MaxSpeed, 9) << c.what;
    EXPECT_DOUBLE_EQ(t->Acceleration, 0.05) << c.what;
    EXPECT_DOUBLE_EQ(t->Grip, 0.5) << c.what;
    EXPECT_NEAR(t->Steering, 2, 1e-12) << c.what;
    EXPECT_NEAR(t->Traction, 1, 1e-12) << c.what;
    // The end of a nitro halves the speed as well.
    EXPECT_LT(t->Speed, c.nitro ? 4.01 : 8.01) << c.what;
  }
}

}  // namespace
