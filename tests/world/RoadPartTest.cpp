/*
 * Checks road pieces from creation to removal. Making a TRoadPart also adds its ground tiles,
 * walls, paint and, when asked, perhaps a bonus to the fixture's sprite list, where the tests find
 * them by type with SpritesOf. Updating a piece moves it with the world, marks the trucks' ground
 * points that lie on its road and drops the piece once it is far below the screen. The tests write
 * scroll, push, speed-free trucks and sensor positions straight into the fixture and then call
 * Update by hand, so the order of setup and update matters.
 */
#include "tests/support/RaceFixture.h"

#include "engine/Random.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "world/Bonus.h"
#include "world/GroundPoint.h"
#include "world/RoadBack.h"
#include "world/RoadPaint.h"
#include "world/RoadPart.h"
#include "world/RoadRock.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using game::TPoint;
using game::TRoadPart;
using test_support::RaceFixture;
using test_support::SpritesOf;

TEST(RoadPartTest, StraightPieceAtEntry400x600) {
  RaceFixture f;
  TRoadPart* piece = f.sprites.Make<TRoadPart>(f.race, 400.0f, 600.0f, 0, false);
  // The point passed in is the road's entry at the bottom of the piece. X lies 154 to its left,
  // 400 - 154 = 246, and Y one piece height above it, 600 - 300 = 300.
  EXPECT_FLOAT_EQ(piece->X(), 400 - 154);
  EXPECT_FLOAT_EQ(piece->Y(), 300);
  EXPECT_EQ(piece->Width(), 284);
  EXPECT_EQ(piece->Height(), 300);
  EXPECT_EQ(piece->Image(), f.Picture("r_str"));
  EXPECT_EQ(piece->Z(), 20);

  const auto tiles = SpritesOf<game::TRoadBack>(f.sprites);
  ASSERT_EQ(tiles.size(), 2u);
  std::vector<std::pair<float, float>> corners;
  for (auto* t : tiles) corners.emplace_back(t->X(), t->Y());
  // The two tiles are looked up by corner, so the test does not depend on the order in which the
  // piece made them. They lie side by side, 800 pixels apart.
  EXPECT_NE(std::find(corners.begin(), corners.end(), std::make_pair(-400.0f, 300.0f)), corners.end());
  EXPECT_NE(std::find(corners.begin(), corners.end(), std::make_pair(400.0f, 300.0f)), corners.end());

  // Four walls, their centres on the layout: right side at +262, left at -262.
  const auto walls = SpritesOf<game::TRoadRock>(f.sprites);
  ASSERT_EQ(walls.size(), 4u);
  int right = 0;
  for (auto* w : walls) {
    const float cx = w->X() + w->Width() / 2.0f;
    const float cy = w->Y() + w->Height() / 2.0f;
    EXPECT_TRUE(cx == 662 || cx == 138) << cx;
    // The wall centres lie 75 and 225 pixels above the entry at y 600.
    EXPECT_TRUE(cy == 525 || cy == 375) << cy;
    right += cx == 662 ? 1 : 0;
  }
  // The checks in the loop would also pass with all four walls on one side; this count rules that
  // out.
  EXPECT_EQ(right, 2);
  EXPECT_EQ(SpritesOf<game::TRoadPaint>(f.sprites).size(), 4u);
  EXPECT_TRUE(SpritesOf<game::TBonus>(f.sprites).empty());
}

// A truck on the road the ground test counts (full grip) must not scrape a wall, and none may stand
// off it: on straights and bends every wall's road-side face lies on the edge of the piece's road
// area.
TEST(RoadPartTest, WallsStandOnTheEdgeOfTheRoadArea) {
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    RaceFixture f;
    TRoadPart* piece = f.sprites.Make<TRoadPart>(f.race, 400.0f, 600.0f, kind, false);
    const game::TQuad area = piece->RoadArea();
    // Left edge: corners 0 (top) and 1 (bottom); right edge: corners 3 (top) and 2 (bottom).
    const auto distanceToEdge = [&](const TPoint& p, const TPoint& a, const TPoint& b) {
      const double dx = b.X - a.X, dy = b.Y - a.Y;
      // The cross product of the edge with the vector from a to p, divided by the edge's length,
      // is the distance from p to the line through a and b. It has no sign, so it cannot tell
      // inside from outside.
      return std::abs((p.X - a.X) * dy - (p.Y - a.Y) * dx) / std::hypot(dx, dy);
    };
    const auto walls = SpritesOf<game::TRoadRock>(f.sprites);
    ASSERT_EQ(walls.size(), 4u);
    for (game::TRoadRock* w : walls) {
      // The centre is taken after the Update as well, so that it and Corners describe the same
      // position of the wall.
      w->Update(0);
      const TPoint c{w->X() + w->Width() / 2.0, w->Y() + w->Height() / 2.0};
      // The dividing line is halfway between the entry and exit offsets, because on a bend the
      // road leaves the piece at another x than it enters.
      const bool left = c.X < piece->X() + piece->EntryOffset + (piece->ExitOffset - piece->EntryOffset) / 2;
      const TPoint& a = left ? area[0] : area[3];
      const TPoint& b = left ? area[1] : area[2];
      // The face: the two corners nearest the edge's line.
      std::vector<double> d;
      for (const TPoint& p : w->Corners) d.push_back(distanceToEdge(p, a, b));
      std::sort(d.begin(), d.end());
      // After sorting, d[1] is the second nearest corner. If it is within half a pixel, so is
      // d[0], and the whole face lies along the edge, not just one corner of a tilted wall.
      EXPECT_LT(d[1], 0.5) << "wall at " << c.X << ", " << c.Y;
      // Since the distance has no sign, this check shows that the body of the wall stands outside
      // the road and not on it.
      EXPECT_FALSE(game::PointInQuad(c, area)) << "wall at " << c.X << ", " << c.Y;
    }
  }
}

TEST(RoadPartTest, BonusOnlyWhenAsked) {
  RaceFixture f;
  // A fixed seed keeps the number of bonuses the same from run to run. The loops go through kinds
  // 0 to 6, and as the first one leaves no bonus behind, the later count belongs to the second
  // loop alone.
  engine::RandSeed(5);
  for (int i = 0; i < 60; ++i) f.sprites.Make<TRoadPart>(f.race, 400.0f, 600.0f, i % 7, false);
  EXPECT_TRUE(SpritesOf<game::TBonus>(f.sprites).empty());
  for (int i = 0; i < 60; ++i) f.sprites.Make<TRoadPart>(f.race, 400.0f, 600.0f, i % 7, true);
  const size_t bonuses = SpritesOf<game::TBonus>(f.sprites).size();
  EXPECT_GT(bonuses, 10u);  // 14 in 30 on average: 28 expected
  EXPECT_LT(bonuses, 50u);
}

// Trucks stand still here; only their sensors matter.
struct GroundFixture : RaceFixture {
  GroundFixture() {
    piece = sprites.Make<TRoadPart>(race, 400.0f, 600.0f, 0, false);
    race.Player = sprites.Make<game::TPlayer>(race, 400, 450, 0, -90, false);
  }
  // Clears the mark as well, so an OnRoad found true afterwards was set by the piece's Update.
  void PlaceSensor(game::TGroundPoint* p, float x, float y) {
    p->SetX(x);
    p->SetY(y);
    p->OnRoad = false;
  }
  TRoadPart* piece;
};

// The ground test probes a small square around the sensor, not a single point. So a sensor 2
// pixels beside the road still counts, while one 10 pixels beside or above it does not.
TEST(RoadPartTest, SensorOnTheRoadEdgeCounts) {
  // The straight's road area runs from x 250 to 550 between y 300 and 600.
  struct Case {
    float x;
    float y;
    bool onRoad;
  } cases[] = {
      {400, 450, true},                      // middle
      {250, 450, true},                      // exactly on the left edge: two probe corners inside
      {552, 450, true},                      // two pixels out: the probe's edge still reaches in
      {240, 450, false}, {400, 290, false},  // above the piece
      {400, 601, true},                      // a pixel below: the probe reaches in
  };
  for (const Case& c : cases) {
    GroundFixture f;
    f.PlaceSensor(f.race.Player->GroundPoints[0], c.x, c.y);
    // The second sensor is parked far away and must stay off the road, which shows that each
    // sensor is judged by its own position.
    f.PlaceSensor(f.race.Player->GroundPoints[1], -1000, -1000);
    f.piece->Update(0);
    EXPECT_EQ(f.race.Player->GroundPoints[0]->OnRoad, c.onRoad) << c.x << ", " << c.y;
    EXPECT_FALSE(f.race.Player->GroundPoints[1]->OnRoad);
  }
}

TEST(RoadPartTest, OpponentsBelowTheScreenCountAsOnTheRoad) {
  GroundFixture f;
  auto* below = f.sprites.Make<game::TEnemyCar>(f.race, -3000, 700, 1, 0, -90, false, 1);
  auto* above = f.sprites.Make<game::TEnemyCar>(f.race, -3000, 100, 1, 1, -90, false, 2);
  f.race.Enemies[0] = below;
  f.race.Enemies[1] = above;
  // Making the cars raises the count, but the slots in Enemies are filled by the test. Both must
  // agree before the piece looks at the opponents.
  ASSERT_EQ(f.race.EnemyCount, 2);
  // Guards the setup: the exemption depends on the car's Y, which need not equal the y passed in.
  ASSERT_GE(below->Y(), 600);
  f.piece->Update(0);
  EXPECT_TRUE(below->GroundPoints[0]->OnRoad);
  EXPECT_TRUE(below->GroundPoints[1]->OnRoad);
  EXPECT_FALSE(above->GroundPoints[0]->OnRoad);  // far beside the road and tested like the player's
  EXPECT_FALSE(above->GroundPoints[1]->OnRoad);
}

// The limits are strict and differ by type: paint goes once past 2000, pieces and tiles once past
// 3000. At exactly 2000 or 3000 the sprite stays.
TEST(RoadPartTest, RemovalBelowTheScreen) {
  struct Case {
    const char* what;
    float y;
    bool piece;
    bool tile;
    bool paint;
  } cases[] = {
      {"on screen", 500, false, false, false},         {"at 2000", 2000, false, false, false},
      {"just past 2000", 2000.5f, false, false, true}, {"at 3000", 3000, false, false, true},
      {"just past 3000", 3000.5f, true, true, true},
  };
  for (const Case& c : cases) {
    RaceFixture f;
    auto* piece = f.sprites.Make<TRoadPart>(f.race, 0.0f, 0.0f, 0, false);
    auto* tile = f.sprites.Make<game::TRoadBack>(f.race, 0, 0, uint8_t{0});
    auto* paint = f.sprites.Make<game::TRoadPaint>(f.race, 0, 0, 0, 0, uint8_t{0});
    // Y is set after creation because the constructor works out its own, for instance 300 above
    // the entry for a piece. This way all three sprites stand at the row's value.
    piece->SetY(c.y);
    tile->SetY(c.y);
    paint->SetY(c.y);
    piece->Update(0);
    tile->Update(0);
    paint->Update(0);
    EXPECT_EQ(piece->Dead(), c.piece) << c.what;
    EXPECT_EQ(tile->Dead(), c.tile) << c.what;
    EXPECT_EQ(paint->Dead(), c.paint) << c.what;
  }
}

TEST(RoadPartTest, WorldObjectsMoveByScrollAndPushTilesByLastPush) {
  RaceFixture f;
  auto* piece = f.sprites.Make<TRoadPart>(f.race, 400.0f, 600.0f, 0, false);
  auto* tile = SpritesOf<game::TRoadBack>(f.sprites).front();
  const float pieceY = piece->Y();
  const float tileY = tile->Y();
  f.race.ScrollY = 5;
  f.race.PushY = 2;
  // PushY and LastPushY differ on purpose, so using the wrong one shows: the piece moves by 5 + 2
  // = 7, the tile by 5 - 1 = 4.
  f.race.LastPushY = -1;
  piece->Update(0);
  tile->Update(0);
  EXPECT_FLOAT_EQ(piece->Y(), pieceY + 7);
  EXPECT_FLOAT_EQ(tile->Y(), tileY + 4);
}

TEST(RoadPartTest, KindsOutsideTheTablesAreHarmless) {
  RaceFixture f;
  auto* piece = f.sprites.Make<TRoadPart>(f.race, 400.0f, 600.0f, 9, true);
  auto* tile = f.sprites.Make<game::TRoadBack>(f.race, 0, 0, uint8_t{4});
  auto* paint = f.sprites.Make<game::TRoadPaint>(f.race, 0, 0, 0, 7, uint8_t{0});
  EXPECT_EQ(piece->Image(), nullptr);
  EXPECT_EQ(tile->Image(), nullptr);
  EXPECT_EQ(paint->Image(), nullptr);
  EXPECT_TRUE(SpritesOf<game::TRoadRock>(f.sprites).empty());
  // The one tile is the one made by hand above, so the piece of unknown kind added none.
  EXPECT_TRUE(SpritesOf<game::TRoadBack>(f.sprites).size() == 1u);
  // The truck stands where a straight piece would have its road, yet its sensor must stay
  // unmarked, since a piece of unknown kind has no road area to offer.
  f.race.Player = f.sprites.Make<game::TPlayer>(f.race, 400, 450, 0, -90, false);
  f.sprites.UpdateAll(0);
  EXPECT_FALSE(f.race.Player->GroundPoints[0]->OnRoad);
  // Without a known kind there is no sideways offset, so X stays at the entry's 400, while Y is
  // still 300 above the entry.
  EXPECT_FLOAT_EQ(piece->X(), 400);
  EXPECT_FLOAT_EQ(piece->Y(), 300);
}

}  // namespace
