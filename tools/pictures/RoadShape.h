#pragma once
// The drawn shape of each road piece, in picture pixels (x from the left edge, y from the top):
// its two asphalt edges as polylines running from below the bottom row to above the top row.

#include <vector>

namespace pictures::road {

struct TPoint {
  double x = 0;
  double y = 0;
};

struct TRoadShape {
  std::vector<TPoint> left;
  std::vector<TPoint> right;
  int width = 0;  // picture width that holds the road and its verge
};

// Width of the dusty verge drawn beyond the asphalt edge.
constexpr double kVergeWidth = 14;

TRoadShape ShapeOf(int kind);

// Where a polyline crosses the row at height y (the first crossing), by linear interpolation.
double XAtRow(const std::vector<TPoint>& edge, double y);

// The polyline moved sideways by distance (positive: to the right of its direction of travel).
std::vector<TPoint> Offset(const std::vector<TPoint>& line, double distance);

}  // namespace pictures::road
