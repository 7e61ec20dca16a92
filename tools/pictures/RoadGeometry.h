#pragma once
// Where the road lies in the road-piece pictures, and what stands beside it. The road pieces, the
// walls and their layout are the game's (world/ builds them from the same figures); this header
// keeps the copy the picture tool draws from, in one place, so that the two can be compared.
// Header only and free of Cairo, so tests can read it.

#include <array>

namespace pictures::road {

// Every road piece is this tall; pieces are stacked upward.
constexpr int kPieceHeight = 300;

// The game's road geometry per piece kind: picture, and the road's centre line measured from the
// picture's left edge on its bottom row (entry) and top row (exit); the half width is the half
// width of the driveable area the pieces test trucks against.
struct TPieceGeometry {
  const char* picture;
  int entryOffset;
  int exitOffset;
  int halfWidth;
};

constexpr int kPieceKinds = 7;
constexpr std::array<TPieceGeometry, kPieceKinds> kRoadGeometry = {{
    {"r_str", 154, 154, 150},        // 0 straight
    {"r_left", 514, 215, 184},       // 1 bend left
    {"r_right", 215, 514, 184},      // 2 bend right
    {"r_str_right", 150, 290, 170},  // 3 straight then right
    {"r_str_left", 356, 218, 170},   // 4 straight then left
    {"r_right_str", 218, 356, 170},  // 5 right then straight
    {"r_left_str", 290, 150, 170},   // 6 left then straight
}};

// How the road runs where a piece meets its neighbour: up the screen, or up at 45 degrees to the
// left or right (a bend shifts by about its height). Joined rows always have the same direction,
// so pieces that share a direction there must share the road's width there too.
enum class TJoin { Straight, LeftDiagonal, RightDiagonal };

struct TPieceJoins {
  TJoin bottom;
  TJoin top;
};

constexpr std::array<TPieceJoins, kPieceKinds> kJoins = {{
    {TJoin::Straight, TJoin::Straight},
    {TJoin::LeftDiagonal, TJoin::LeftDiagonal},
    {TJoin::RightDiagonal, TJoin::RightDiagonal},
    {TJoin::Straight, TJoin::RightDiagonal},
    {TJoin::Straight, TJoin::LeftDiagonal},
    {TJoin::RightDiagonal, TJoin::Straight},
    {TJoin::LeftDiagonal, TJoin::Straight},
}};

// Half width of the drawn asphalt on a bottom or top row, by the road's direction there: the half
// width the straight pieces and the bends test trucks against, so that the asphalt is exactly the
// road a truck drives on at full grip, and the walls stand on its edge.
constexpr int kDrawnHalfWidthStraight = 150;
constexpr int kDrawnHalfWidthDiagonal = 184;

constexpr int DrawnHalfWidth(TJoin join) {
  return join == TJoin::Straight ? kDrawnHalfWidthStraight : kDrawnHalfWidthDiagonal;
}

// Nearest the centre line comes to a picture's left edge on a straight row.
constexpr int SmallestStraightOffset() {
  int smallest = kRoadGeometry[0].entryOffset;
  for (int k = 0; k < kPieceKinds; ++k) {
    if (kJoins[k].bottom == TJoin::Straight && kRoadGeometry[k].entryOffset < smallest) {
      smallest = kRoadGeometry[k].entryOffset;
    }
    if (kJoins[k].top == TJoin::Straight && kRoadGeometry[k].exitOffset < smallest) {
      smallest = kRoadGeometry[k].exitOffset;
    }
  }
  return smallest;
}

// The drawn road never needs pixels left of a picture's edge, and bends are drawn as wide as the
// area they drive on.
static_assert(kDrawnHalfWidthStraight <= SmallestStraightOffset());
static_assert(kDrawnHalfWidthStraight == kRoadGeometry[0].halfWidth);
static_assert(kDrawnHalfWidthDiagonal == kRoadGeometry[1].halfWidth &&
              kDrawnHalfWidthDiagonal == kRoadGeometry[2].halfWidth);

// The four walls of each piece kind: centre relative to the piece's entry point (the road's centre
// on its bottom edge), picture (0 "wall1", 1 "wall2") and angle in degrees, clockwise.
struct TWall {
  double dx;
  double dy;
  int kind;
  int angle;
};

// The walls stand on the road's edge: on straights 150 from the centre line, in bends on the line
// between the edge points of their rows (184 across on each row); where a piece changes direction,
// the walls along a straight or diagonal row continue that row's line, and the others stand just
// off the asphalt, never on it.
constexpr double kStraightWallCentre = 262;
constexpr std::array<std::array<TWall, 4>, kPieceKinds> kWalls = {{
    {{{262, -75, 0, 0}, {262, -225, 0, 0}, {-262, -75, 0, 180}, {-262, -225, 0, 180}}},
    {{{256.3, -66.3, 1, -45}, {106.5, -216.5, 1, -45}, {-381.1, -58.9, 1, 135}, {-530.9, -209.2, 1, 135}}},
    {{{381.1, -58.9, 1, 45}, {530.9, -209.2, 1, 45}, {-256.3, -66.3, 1, 225}, {-106.5, -216.5, 1, 225}}},
    {{{-262, -75, 0, 180}, {-243.6, -228.5, 0, 200}, {275.8, -72.4, 0, 13}, {374.8, -212.2, 1, 45}}},
    {{{262, -75, 0, 0}, {237.8, -226.4, 0, -20}, {-275.8, -72.4, 0, 167}, {-373.8, -213.2, 1, 135}}},
    {{{400, -225, 0, 0}, {354.5, -64.9, 1, 210}, {-165.3, -218.1, 1, 36}, {-258.9, -67.0, 1, 36}}},
    {{{-402, -225, 0, 180}, {-356.2, -63.9, 1, -30}, {163.9, -217.1, 1, 144}, {258.9, -67.0, 1, 144}}},
}};

// Wall pictures: across the road by along it. The whole picture is the wall's solid body (the game
// tests trucks against its rectangle), so its long sides are the faces that meet the road.
// "wall1" covers 150 pixels of straight road; "wall2" about 212 of a 45-degree bend.
constexpr int kWall1Width = static_cast<int>(2 * (kStraightWallCentre - kDrawnHalfWidthStraight));  // 224
constexpr int kWall1Height = 150;
constexpr int kWall2Width = 196;
constexpr int kWall2Height = 212;

// A straight wall face cannot follow every curve of a piece that changes direction: there the
// asphalt may stop short of a face by at most this much (the dusty verge fills the gap), while no
// wall ever stands on the asphalt.
constexpr int kWallEdgeTolerance = 15;

// Shape of each edge between its bottom and top row: a cubic curve leaving the bottom row and
// entering the top row in the road's direction there, with these handle lengths (pixels). Fitted
// so that the walls of the layout stand on the edges.
struct TEdgeHandles {
  double bottom;
  double top;
};

struct TPieceEdges {
  TEdgeHandles left;
  TEdgeHandles right;
};

constexpr std::array<TPieceEdges, kPieceKinds> kEdgeHandles = {{
    {{100, 100}, {100, 100}},
    {{100, 100}, {100, 100}},
    {{100, 100}, {100, 100}},
    {{280, 20}, {180, 110}},
    {{180, 100}, {250, 0}},
    {{0, 30}, {120, 90}},
    {{130, 100}, {0, 30}},
}};

}  // namespace pictures::road
