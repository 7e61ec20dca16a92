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
    {"r_str", 142, 142, 150},        // 0 straight
    {"r_left", 502, 203, 184},       // 1 bend left
    {"r_right", 203, 502, 184},      // 2 bend right
    {"r_str_right", 138, 278, 170},  // 3 straight then right
    {"r_str_left", 344, 206, 170},   // 4 straight then left
    {"r_right_str", 206, 344, 170},  // 5 right then straight
    {"r_left_str", 278, 138, 170},   // 6 left then straight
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

// Half width of the drawn asphalt on a bottom or top row, by the road's direction there. The
// straight value is where the straight walls stand (wall centre 250 from the centre line, minus
// half the wall picture); the diagonal value is the bends' half width. Straight pieces cannot draw
// their half width of 150 anyway: their entry offset of 142 leaves only 142 pixels left of the
// centre line (138 on the curve pieces), and joined rows must be equally wide.
constexpr int kDrawnHalfWidthStraight = 138;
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
static_assert(kDrawnHalfWidthDiagonal == kRoadGeometry[1].halfWidth &&
              kDrawnHalfWidthDiagonal == kRoadGeometry[2].halfWidth);

// The four walls of each piece kind: centre relative to the piece's entry point (the road's centre
// on its bottom edge), picture (0 "wall1", 1 "wall2") and angle in degrees, clockwise.
struct TWall {
  int dx;
  int dy;
  int kind;
  int angle;
};

constexpr std::array<std::array<TWall, 4>, kPieceKinds> kWalls = {{
    {{{250, -75, 0, 0}, {250, -225, 0, 0}, {-250, -75, 0, 180}, {-250, -225, 0, 180}}},
    {{{260, -70, 1, -45}, {110, -220, 1, -45}, {-370, -70, 1, 135}, {-520, -220, 1, 135}}},
    {{{370, -70, 1, 45}, {520, -220, 1, 45}, {-260, -70, 1, 225}, {-110, -220, 1, 225}}},
    {{{-250, -75, 0, 180}, {-223, -221, 0, 200}, {269, -74, 0, 13}, {362, -225, 1, 45}}},
    {{{250, -75, 0, 0}, {223, -221, 0, -20}, {-269, -74, 0, 167}, {-362, -225, 1, 135}}},
    {{{388, -225, 0, 0}, {337, -75, 1, 210}, {-172, -223, 1, 36}, {-274, -78, 1, 36}}},
    {{{-388, -225, 0, 180}, {-337, -75, 1, -30}, {172, -223, 1, 144}, {274, -78, 1, 144}}},
}};

// Wall pictures: across the road by along it. The whole picture is the wall's solid body (the game
// tests trucks against its rectangle), so its long sides are the faces that meet the road.
// "wall1" covers 150 pixels of straight road; "wall2" about 212 of a 45-degree bend.
constexpr int kWall1Width = 2 * (250 - kDrawnHalfWidthStraight);  // 224
constexpr int kWall1Height = 150;
constexpr int kWall2Width = 196;
constexpr int kWall2Height = 212;

// The layout places some walls a little off the drawn edge: in a bend the left walls sit 20 pixels
// nearer the centre line than the right ones, and where a bend turns back to straight the walls
// on the inside of the turn lie on a line at 36 degrees, outside any smooth edge that meets the
// next pieces. Every wall face stays within this distance of the drawn asphalt edge.
constexpr int kWallEdgeTolerance = 28;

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
    {{40, 140}, {200, 60}},
    {{200, 60}, {40, 140}},
    {{20, 20}, {160, 30}},
    {{160, 30}, {20, 20}},
}};

}  // namespace pictures::road
