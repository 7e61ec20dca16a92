#include "world/RoadGeometry.h"

namespace game {

namespace {

constexpr int32_t kWall1 = 0;
constexpr int32_t kWall2 = 1;

// Kinds 1/2, 3/4 and 5/6 are mirror images (dx negated, angle a becomes 180 - a), but for the two
// pixels by which the shifts of 3/4 and 5/6 differ: each wall is fitted to its own road. The walls
// stand on the road's edge: on straights at the half width the pieces test trucks against (150), in
// bends on the edge between their rows' edge points; where a piece changes direction the walls
// along a straight or diagonal row continue that row's line, and the others stand just off the
// asphalt. The offsets are measured from the picture's left edge: every picture keeps room for the
// full half width of 150 left of a straight row, so that the asphalt reaches the left walls too.
constexpr TRoadKindGeometry kRoadGeometry[kRoadKindCount] = {
    {"r_str",
     "roadstr",
     154,
     154,
     150,
     2,
     {-800, 0},
     {{262, -75, kWall1, 0}, {262, -225, kWall1, 0}, {-262, -75, kWall1, 180}, {-262, -225, kWall1, 180}},
     0,
     {}},
    {"r_left",
     "roadstrvert",
     514,
     215,
     184,
     4,
     {-800, 800, -1600, 0},
     {{256.3, -66.3, kWall2, -45},
      {106.5, -216.5, kWall2, -45},
      {-381.1, -58.9, kWall2, 135},
      {-530.9, -209.2, kWall2, 135}},
     4,
     {{460, -75}, {560, -225}, {-530, -75}, {-680, -225}}},
    {"r_right",
     "roadroters",
     215,
     514,
     184,
     4,
     {-800, 800, -1600, 0},
     {{381.1, -58.9, kWall2, 45},
      {530.9, -209.2, kWall2, 45},
      {-256.3, -66.3, kWall2, 225},
      {-106.5, -216.5, kWall2, 225}},
     4,
     {{530, -75}, {680, -225}, {-460, -75}, {-560, -225}}},
    {"r_str_right",
     "roadroters",
     150,
     290,
     170,
     3,
     {-800, -1600, 0},
     {{-262, -75, kWall1, 180},
      {-243.6, -228.5, kWall1, 200},
      {275.8, -72.4, kWall1, 13},
      {374.8, -212.2, kWall2, 45}},
     4,
     {{460, -75}, {560, -225}, {-460, -75}, {-560, -225}}},
    {"r_str_left",
     "roadroters",
     356,
     218,
     170,
     3,
     {-800, 800, 0},
     {{262, -75, kWall1, 0},
      {237.8, -226.4, kWall1, -20},
      {-275.8, -72.4, kWall1, 167},
      {-373.8, -213.2, kWall2, 135}},
     4,
     {{460, -75}, {560, -225}, {-490, -75}, {-660, -225}}},
    {"r_right_str",
     "roadroters",
     218,
     356,
     170,
     4,
     {-800, -1600, 1600, 0},
     {{400, -225, kWall1, 0},
      {354.5, -64.9, kWall2, 210},
      {-165.3, -218.1, kWall2, 36},
      {-258.9, -67.0, kWall2, 36}},
     4,
     {{460, -75}, {560, -225}, {-460, -75}, {-560, -225}}},
    {"r_left_str",
     "shina",
     290,
     150,
     170,
     5,
     {-800, 800, -1600, 1600, 0},
     {{-402, -225, kWall1, 180},
      {-356.2, -63.9, kWall2, -30},
      {163.9, -217.1, kWall2, 144},
      {258.9, -67.0, kWall2, 144}},
     4,
     {{460, -75}, {560, -225}, {-490, -75}, {-660, -225}}},
};

// A straight's scenery: draws up to this value put the nearer decoration at the bottom.
constexpr int32_t kNearLowMaxRoll = 5;
constexpr double kStraightNear = 400;
constexpr double kStraightFar = 470;
constexpr double kSceneryLowY = -75;
constexpr double kSceneryHighY = -225;

}  // namespace

const TRoadKindGeometry* RoadGeometryFor(int32_t kind) {
  if (kind < 0 || kind >= kRoadKindCount) return nullptr;
  return &kRoadGeometry[kind];
}

double RoadShift(int32_t kind) {
  const TRoadKindGeometry* g = RoadGeometryFor(kind);
  return g ? g->ExitOffset - g->EntryOffset : 0.0;
}

void StraightScenery(int32_t rightRoll, int32_t leftRoll, TSceneryPlacement (&out)[4]) {
  const bool rightFarLow = rightRoll <= kNearLowMaxRoll;
  out[0] = {rightFarLow ? kStraightFar : kStraightNear, kSceneryLowY};
  out[1] = {rightFarLow ? kStraightNear : kStraightFar, kSceneryHighY};
  const bool leftFarLow = leftRoll <= kNearLowMaxRoll;
  out[2] = {leftFarLow ? -kStraightFar : -kStraightNear, kSceneryLowY};
  out[3] = {leftFarLow ? -kStraightNear : -kStraightFar, kSceneryHighY};
}

}  // namespace game
