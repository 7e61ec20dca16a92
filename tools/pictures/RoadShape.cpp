#include "tools/pictures/RoadShape.h"

#include "tools/pictures/RoadGeometry.h"

#include <algorithm>
#include <cmath>

namespace pictures::road {

namespace {

// Unit direction of the road, pointing up the picture.
TPoint Direction(TJoin join) {
  constexpr double kHalfRoot2 = 0.70710678118654752;
  switch (join) {
    case TJoin::LeftDiagonal:
      return {-kHalfRoot2, -kHalfRoot2};
    case TJoin::RightDiagonal:
      return {kHalfRoot2, -kHalfRoot2};
    case TJoin::Straight:
      break;
  }
  return {0, -1};
}

// Beyond the picture the edges run on in the road's direction, so the asphalt fills the corner
// rows of a diagonal piece exactly as its neighbour continues it.
constexpr double kRunOn = 200;
// Inside the picture each edge also starts and ends with a straight stretch in the road's
// direction, so the lines painted at an inset from it meet their continuation on the next piece.
constexpr double kLead = 24;
constexpr int kSteps = 240;

std::vector<TPoint> Edge(int kind, double side, const TEdgeHandles& handles) {
  const TPieceGeometry& g = kRoadGeometry[kind];
  const TPieceJoins& joins = kJoins[kind];
  const TPoint d0 = Direction(joins.bottom);
  const TPoint d1 = Direction(joins.top);
  const TPoint bottom{g.entryOffset + side * DrawnHalfWidth(joins.bottom), static_cast<double>(kPieceHeight)};
  const TPoint top{g.exitOffset + side * DrawnHalfWidth(joins.top), 0};
  const TPoint p0{bottom.x + d0.x * kLead, bottom.y + d0.y * kLead};
  const TPoint p3{top.x - d1.x * kLead, top.y - d1.y * kLead};
  const TPoint p1{p0.x + d0.x * handles.bottom, p0.y + d0.y * handles.bottom};
  const TPoint p2{p3.x - d1.x * handles.top, p3.y - d1.y * handles.top};
  std::vector<TPoint> points;
  for (int i = 8; i >= 1; --i) {
    const double s = kRunOn * i / 8;
    points.push_back({bottom.x - d0.x * s, bottom.y - d0.y * s});
  }
  points.push_back(bottom);
  for (int i = 0; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps;
    const double a = (1 - t) * (1 - t) * (1 - t), b = 3 * (1 - t) * (1 - t) * t, c = 3 * (1 - t) * t * t,
                 e = t * t * t;
    points.push_back({a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y});
  }
  points.push_back(top);
  for (int i = 1; i <= 8; ++i) {
    const double s = kRunOn * i / 8;
    points.push_back({top.x + d1.x * s, top.y + d1.y * s});
  }
  return points;
}

}  // namespace

TRoadShape ShapeOf(int kind) {
  TRoadShape shape;
  shape.left = Edge(kind, -1, kEdgeHandles[kind].left);
  shape.right = Edge(kind, +1, kEdgeHandles[kind].right);
  double rightmost = 0;
  for (const TPoint& p : shape.right) {
    if (p.y >= 0 && p.y <= kPieceHeight) rightmost = std::max(rightmost, p.x);
  }
  shape.width = static_cast<int>(std::ceil(rightmost + kVergeWidth));
  return shape;
}

double XAtRow(const std::vector<TPoint>& edge, double y) {
  for (size_t i = 1; i < edge.size(); ++i) {
    const TPoint& a = edge[i - 1];
    const TPoint& b = edge[i];
    if ((a.y - y) * (b.y - y) <= 0 && a.y != b.y) return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
  }
  return edge.front().x;
}

std::vector<TPoint> Offset(const std::vector<TPoint>& line, double distance) {
  std::vector<TPoint> out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    const TPoint& a = line[i == 0 ? 0 : i - 1];
    const TPoint& b = line[i + 1 < line.size() ? i + 1 : i];
    double tx = b.x - a.x, ty = b.y - a.y;
    const double len = std::hypot(tx, ty);
    if (len > 0) {
      tx /= len;
      ty /= len;
    }
    // Right-hand normal of the direction of travel (screen y points down).
    out.push_back({line[i].x - ty * distance, line[i].y + tx * distance});
  }
  return out;
}

}  // namespace pictures::road
