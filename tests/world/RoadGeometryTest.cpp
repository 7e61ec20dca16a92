#include "world/RoadGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using game::RoadGeometryFor;
using game::TWallPlacement;

double NormalisedAngle(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// Every wall of one kind has a mirror image (dx negated, angle a -> 180 - a) among the other's, to
// within tolerance pixels: the walls stand on the road's edges, and the shifts of kinds 3/4 and 5/6
// differ by 2.
void ExpectMirrored(int kind, int mirrorKind, double tolerance = 0) {
  const auto* g = RoadGeometryFor(kind);
  const auto* m = RoadGeometryFor(mirrorKind);
  ASSERT_TRUE(g && m);
  for (const TWallPlacement& w : g->Walls) {
    bool found = false;
    for (const TWallPlacement& v : m->Walls) {
      found = found || (std::hypot(v.DX + w.DX, v.DY - w.DY) <= tolerance && v.Kind == w.Kind &&
                        NormalisedAngle(v.Angle) == NormalisedAngle(180 - w.Angle));
    }
    EXPECT_TRUE(found) << "kind " << kind << " wall at (" << w.DX << ", " << w.DY << ")";
  }
}

TEST(RoadGeometryTest, MirroredKindsHaveMirroredWalls) {
  ExpectMirrored(1, 2);
  ExpectMirrored(3, 4, 7);
  ExpectMirrored(5, 6, 2.5);
  ExpectMirrored(0, 0);
}

TEST(RoadGeometryTest, ShiftsAndUnknownKinds) {
  const double shifts[] = {0, -299, 299, 140, -138, 138, -140};
  for (int kind = 0; kind < game::kRoadKindCount; ++kind)
    EXPECT_DOUBLE_EQ(game::RoadShift(kind), shifts[kind]);
  for (int kind : {-1, 7, 255}) {
    EXPECT_EQ(RoadGeometryFor(kind), nullptr) << kind;
    EXPECT_DOUBLE_EQ(game::RoadShift(kind), 0) << kind;
  }
}

TEST(RoadGeometryTest, StraightSceneryPicksEachSideByItsOwnDraw) {
  game::TSceneryPlacement out[4];
  game::StraightScenery(5, 6, out);
  EXPECT_DOUBLE_EQ(out[0].DX, 470);
  EXPECT_DOUBLE_EQ(out[0].DY, -75);
  EXPECT_DOUBLE_EQ(out[1].DX, 400);
  EXPECT_DOUBLE_EQ(out[1].DY, -225);
  EXPECT_DOUBLE_EQ(out[2].DX, -400);
  EXPECT_DOUBLE_EQ(out[2].DY, -75);
  EXPECT_DOUBLE_EQ(out[3].DX, -470);
  EXPECT_DOUBLE_EQ(out[3].DY, -225);
}

}  // namespace
