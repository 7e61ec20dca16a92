#include "world/Geometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

using game::CornerAnglesFor;
using game::Corners;
using game::PointInQuad;
using game::QuadsOverlap;
using game::RectQuad;
using game::RoundHalfEven;
using game::TPoint;
using game::TQuad;

TEST(PointInQuadTest, InsideEdgeCornerOutside) {
  const TQuad square = RectQuad(0, 0, 10, 10);
  const TQuad reversed = {square[3], square[2], square[1], square[0]};
  const TQuad diamond = {TPoint{5, 0}, TPoint{10, 5}, TPoint{5, 10}, TPoint{0, 5}};
  struct Case {
    const char* what;
    TQuad quad;
    TPoint p;
    bool inside;
  } cases[] = {
      {"centre", square, {5, 5}, true},
      {"centre, other winding", reversed, {5, 5}, true},
      {"on an edge", square, {0, 5}, true},
      {"on a corner", square, {0, 0}, false},
      {"on another corner", square, {10, 10}, false},
      {"just inside a corner", square, {0.001, 0.001}, true},
      // The 355-degree rule lets a point a hair outside an edge count (here up to about 0.1).
      {"a hair outside an edge", square, {-0.05, 5}, true},
      {"outside an edge", square, {-0.5, 5}, false},
      {"far away", square, {50, -30}, false},
      {"rotated quad, inside", diamond, {5, 2}, true},
      {"rotated quad, in its bounding box only", diamond, {1, 1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PointInQuad(c.p, c.quad), c.inside) << c.what;
}

TEST(QuadsOverlapTest, CornerInsideCountsCrossingDoesNot) {
  const TQuad a = RectQuad(0, 0, 10, 10);
  struct Case {
    const char* what;
    TQuad b;
    bool overlap;
  } cases[] = {
      {"one corner of b inside a", RectQuad(8, 8, 10, 10), true},
      {"b holds a completely", RectQuad(-5, -5, 20, 20), true},
      {"a holds b completely", RectQuad(2, 2, 3, 3), true},
      {"a plus sign: edges cross, no corner inside", RectQuad(3, -5, 4, 20), false},
      {"apart", RectQuad(20, 0, 5, 5), false},
      {"sharing only an edge's corners", RectQuad(10, 0, 10, 10), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuadsOverlap(a, c.b), c.overlap) << c.what;
    EXPECT_EQ(QuadsOverlap(c.b, a), c.overlap) << c.what << " (swapped)";
  }
}

TEST(CornersTest, RotatedRectangleCorners) {
  // A 40 x 20 rectangle about (100, 50).
  const auto angles = CornerAnglesFor(40, 20);
  const double r = std::sqrt(20.0 * 20.0 + 10.0 * 10.0);
  const TQuad flat = Corners(100, 50, r, 0, angles);
  const TPoint expectedFlat[4] = {{80, 60}, {80, 40}, {120, 40}, {120, 60}};
  const TQuad turned = Corners(100, 50, r, 90, angles);  // clockwise on screen
  const TPoint expectedTurned[4] = {{90, 30}, {110, 30}, {110, 70}, {90, 70}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(flat[k].X, expectedFlat[k].X, 1e-9) << k;
    EXPECT_NEAR(flat[k].Y, expectedFlat[k].Y, 1e-9) << k;
    EXPECT_NEAR(turned[k].X, expectedTurned[k].X, 1e-9) << k;
    EXPECT_NEAR(turned[k].Y, expectedTurned[k].Y, 1e-9) << k;
  }
  EXPECT_TRUE(PointInQuad({100, 50}, turned));
  EXPECT_FALSE(PointInQuad({85, 50}, turned));  // inside the unrotated rectangle only
}

TEST(RoundHalfEvenTest, TiesGoToTheEvenNeighbour) {
  struct Case {
    double v;
    int32_t expected;
  } cases[] = {{0.5, 0},          {1.5, 2},           {2.5, 2},
               {7.5, 8},          {-2.5, -2},         {-3.5, -4},
               {2.4999, 2},       {2.5001, 3},        {1.0 / 3 * 6, 2},
               {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.expected) << c.v;
}

}  // namespace

namespace {

// The distance shortcut must never change an answer: random quads of every shape (convex,
// concave, crossed) placed near, at and beyond the shortcut's reach.
TEST(QuadsOverlapTest, ShortcutAgreesWithAllEightTests) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  auto randomQuad = [&](double cx, double cy, double size) {
    TQuad q;
    for (auto& p : q) p = {cx + size * unit(rng), cy + size * unit(rng)};
    return q;
  };
  int overlaps = 0;
  for (int i = 0; i < 200000; ++i) {
    const double size = 1 + 100 * (unit(rng) + 1);
    const TQuad a = randomQuad(0, 0, size);
    const double distance = size * 4 * (unit(rng) + 1);
    const TQuad b = randomQuad(distance, distance * unit(rng), size * (unit(rng) + 1.1));
    const bool exhaustive = game::QuadsOverlapExhaustive(a, b);
    ASSERT_EQ(QuadsOverlap(a, b), exhaustive) << "case " << i;
    overlaps += exhaustive ? 1 : 0;
  }
  EXPECT_GT(overlaps, 1000);
}

}  // namespace

namespace {

// The angle sum as the header defines it, with no shortcut: the reference the fast way out of
// PointInQuad must agree with.
bool AngleSumInside(const TPoint& p, const TQuad& q) {
  std::array<TPoint, 4> unit;
  for (int k = 0; k < 4; ++k) {
    const double dx = q[k].X - p.X;
    const double dy = q[k].Y - p.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) return false;
    unit[k] = {dx / length, dy / length};
  }
  double sum = 0;
  for (int k = 0; k < 4; ++k) {
    const double dot =
        std::clamp(unit[k].X * unit[(k + 1) % 4].X + unit[k].Y * unit[(k + 1) % 4].Y, -1.0, 1.0);
    sum += std::acos(dot);
  }
  return game::RadToDeg(sum) >= 355.0;
}

// Points far off, just outside, on and just inside the edges of quads of every shape (turned
// rectangles, convex, concave and crossed ones, slivers): PointInQuad answers as the angle sum does.
TEST(PointInQuadTest, TheWayOutForFarPointsAgreesWithTheAngleSum) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int inside = 0;
  int outside = 0;
  for (int i = 0; i < 100000; ++i) {
    const double size = 1 + 200 * (unit(rng) + 1);
    TQuad q;
    if (i % 2 == 0) {
      const double w = size * (unit(rng) + 1.01);
      const double h = size * (unit(rng) + 1.01) * (i % 10 == 0 ? 0.01 : 1);
      q = Corners(size * unit(rng), size * unit(rng), std::sqrt(w * w / 4 + h * h / 4), 180 * unit(rng),
                  CornerAnglesFor(w, h));
    } else {
      for (auto& c : q) c = {size * unit(rng), size * unit(rng)};
    }
    for (int j = 0; j < 8; ++j) {
      // Along an edge, pushed off it across by a small or a large part of the quad's size.
      const int k = static_cast<int>(rng() % 4);
      const TPoint& a = q[k];
      const TPoint& b = q[(k + 1) % 4];
      const double t = (unit(rng) + 1) / 2;
      const double ex = b.X - a.X;
      const double ey = b.Y - a.Y;
      const double push = (j % 2 == 0 ? 0.001 : 0.3) * size * unit(rng) * (j == 7 ? 0 : 1);
      const double length = std::hypot(ex, ey);
      const TPoint p = length > 0
                           ? TPoint{a.X + t * ex - push * ey / length, a.Y + t * ey + push * ex / length}
                           : TPoint{a.X + push, a.Y};
      const bool expected = AngleSumInside(p, q);
      ASSERT_EQ(PointInQuad(p, q), expected) << "case " << i << "." << j;
      (expected ? inside : outside) += 1;
    }
  }
  EXPECT_GT(inside, 50000);
  EXPECT_GT(outside, 50000);
}

}  // namespace
