// What the trucks are made of when created: corners, sensors, shadow, markers, figures; and the
// player's damage and repair rules that walls and bonuses rely on.
#include "tests/support/RaceFixture.h"

#include "race/EnemyCar.h"
#include "race/Player.h"
#include "world/CarTen.h"
#include "world/GroundPoint.h"
#include "world/RadarCar.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using test_support::RaceFixture;

// A 40 x 70 truck centred on (400, 300), pointing up: it turns about (400, 286), 30 % of its
// height from the picture's top (the picture faces down and is drawn half turned).
TEST(TruckCreationTest, CornersAndGroundSensors) {
  RaceFixture f;
  f.race.TruckPattern = 2;
  auto* p = f.sprites.Make<game::TPlayer>(f.race, 400, 300, 3, -90, false);
  EXPECT_EQ(p->Name(), "player");
  EXPECT_EQ(p->PatternIndex(), 2);
  EXPECT_EQ(p->Image(), f.Picture("car2"));  // "Viper" races as car2
  EXPECT_FLOAT_EQ(p->Angle, -180);
  EXPECT_DOUBLE_EQ(p->MaxSpeed, 9.3);
  EXPECT_DOUBLE_EQ(p->SpinDecay, 0.06);
  EXPECT_EQ(p->Z(), 50);
  double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
  for (const game::TPoint& c : p->Corners) {
    top = std::min(top, c.Y);
    bottom = std::max(bottom, c.Y);
    left = std::min(left, c.X);
    right = std::max(right, c.X);
  }
  // Radii from the 3-pixel inset box, directions from the whole picture. The picture faces down
  // and is drawn half turned, so the corners 70 % of the height from the pivot lead: 45.4 ahead and
  // 18.5 to each side; the others trail by 17.9, 17.1 to each side.
  const double lead = std::hypot(17.0, 46.0), b = std::atan(20.0 / 49.0);
  const double trail = std::hypot(17.0, 18.0), a = std::atan(20.0 / 21.0);
  EXPECT_NEAR(top, 286 - lead * std::cos(b), 1e-4);
  EXPECT_NEAR(bottom, 286 + trail * std::cos(a), 1e-4);
  EXPECT_NEAR(left, 400 - lead * std::sin(b), 1e-4);
  EXPECT_NEAR(right, 400 + lead * std::sin(b), 1e-4);
  EXPECT_NEAR(top, 240.6, 0.05);
  EXPECT_FLOAT_EQ(p->GroundPoints[0]->X(), 400);
  EXPECT_FLOAT_EQ(p->GroundPoints[0]->Y(), 246);  // 40 ahead of the pivot
  EXPECT_FLOAT_EQ(p->GroundPoints[1]->Y(), 286);
  EXPECT_FALSE(p->GroundPoints[0]->Visible);
  ASSERT_NE(p->Shadow, nullptr);
  EXPECT_EQ(p->Shadow->Image(), f.Picture("carten4"));
  ASSERT_NE(p->RadarMarker, nullptr);
  EXPECT_EQ(p->RadarMarker->Z(), 490);
  EXPECT_FALSE(p->ControlEnabled);
  EXPECT_TRUE(p->Racing);
}

TEST(TruckCreationTest, OpponentSensorsLaneAndCount) {
  RaceFixture f;
  auto* a = f.sprites.Make<game::TEnemyCar>(f.race, 400, 300, 0, 0, -90, false, 1);
  auto* b = f.sprites.Make<game::TEnemyCar>(f.race, 400, 300, 0, 1, -90, false, 2);
  EXPECT_EQ(f.race.EnemyCount, 2);
  EXPECT_EQ(a->Name(), "enemycar");
  EXPECT_LE(a->LaneOffset, 0);  // odd numbers keep left, even right
  EXPECT_GE(b->LaneOffset, 0);
  EXPECT_GE(a->LanePeriod, 500);
  EXPECT_LT(a->LanePeriod, 900);
  EXPECT_EQ(a->TargetCheckpoint, 1);
  EXPECT_FALSE(a->Driving);
  EXPECT_EQ(a->RadarMarker->Z(), 485);
  // Sensors 0 and 1 look 15 degrees either side of straight ahead, 89 pixels out; 2 and 3 ahead.
  const auto& s = a->Sensors;
  EXPECT_NEAR(s[0].X, 400 - 89 * std::sin(15 * game::kPi / 180), 1e-5);
  EXPECT_NEAR(s[0].Y, 286 - 89 * std::cos(15 * game::kPi / 180), 1e-5);
  EXPECT_NEAR(s[1].X, 400 + 89 * std::sin(15 * game::kPi / 180), 1e-5);
  EXPECT_NEAR(s[2].X, 400, 1e-5);
  EXPECT_NEAR(s[2].Y, 286 - 119, 1e-5);
  EXPECT_NEAR(s[3].Y, 286 - 69, 1e-5);
}

TEST(TruckCreationTest, DamageAndRepair) {
  RaceFixture f;
  auto* p = f.sprites.Make<game::TPlayer>(f.race, 400, 300, 0, -90, false);
  p->Damage(0);
  p->Damage(-5);
  EXPECT_EQ(p->Health, 100);
  p->Damage(40);
  EXPECT_EQ(p->Health, 60);
  p->Repair(30);
  EXPECT_EQ(p->Health, 90);
  p->Repair(30);
  EXPECT_EQ(p->Health, 100);
  p->Health = 15;
  p->Damage(15);  // would reach 0: the truck is wrecked instead
  EXPECT_EQ(p->Health, 15);
  EXPECT_TRUE(f.race.CrashPending);
  p->StartBlinking();
  p->Repair(30);
  EXPECT_EQ(p->Health, 15);
  EXPECT_EQ(p->BlinkFrames, 200);
}

}  // namespace
