#include "world/RoadGeometry.h"

namespace game {

namespace {

constexpr int32_t kWall1 = 0;
constexpr int32_t kWall2 = 1;

// Kinds 1/2, 3/4 and 5/6 are mirror images (dx negated, angle a becomes 180 - a).
constexpr TRoadKindGeometry kRoadGeometry[kRoadKindCount] = {
    {"r_str",
     "roadstr",
     142,
     142,
     150,
     2,
     {-800, 0},
     {{250, -75, kWall1, 0}, {250, -225, kWall1, 0}, {-250, -75, kWall1, 180}, {-250, -225, kWall1, 180}},
     0,
     {}},
    {"r_left",
     "roadstrvert",
     502,
     203,
     184,
     4,
     {-800, 800, -1600, 0},
     {{260, -70, kWall2, -45}, {110, -220, kWall2, -45}, {-370, -70, kWall2, 135}, {-520, -220, kWall2, 135}},
     4,
     {{460, -75}, {560, -225}, {-530, -75}, {-680, -225}}},
    {"r_right",
     "roadroters",
     203,
     502,
     184,
     4,
     {-800, 800, -1600, 0},
     {{370, -70, kWall2, 45}, {520, -220, kWall2, 45}, {-260, -70, kWall2, 225}, {-110, -220, kWall2, 225}},
     4,
     {{530, -75}, {680, -225}, {-460, -75}, {-560, -225}}},
    {"r_str_right",
     "roadroters",
     138,
     278,
     170,
     3,
     {-800, -1600, 0},
     {{-250, -75, kWall1, 180}, {-223, -221, kWall1, 200}, {269, -74, kWall1, 13}, {362, -225, kWall2, 45}},
     4,
     {{460, -75}, {560, -225}, {-460, -75}, {-560, -225}}},
    {"r_str_left",
     "roadroters",
     344,
     206,
     170,
     3,
     {-800, 800, 0},
     {{250, -75, kWall1, 0}, {223, -221, kWall1, -20}, {-269, -74, kWall1, 167}, {-362, -225, kWall2, 135}},
     4,
     {{460, -75}, {560, -225}, {-490, -75}, {-660, -225}}},
    {"r_right_str",
     "roadroters",
     206,
     344,
     170,
     4,
     {-800, -1600, 1600, 0},
     {{388, -225, kWall1, 0}, {337, -75, kWall2, 210}, {-172, -223, kWall2, 36}, {-274, -78, kWall2, 36}},
     4,
     {{460, -75}, {560, -225}, {-460, -75}, {-560, -225}}},
    {"r_left_str",
     "shina",
     278,
     138,
     170,
     5,
     {-800, 800, -1600, 1600, 0},
     {{-388, -225, kWall1, 180}, {-337, -75, kWall2, -30}, {172, -223, kWall2, 144}, {274, -78, kWall2, 144}},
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
