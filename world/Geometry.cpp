#include "world/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

namespace {

// Angle sum from which a point counts as inside: 360 in exact arithmetic, with room for rounding.
constexpr double kInsideAngleSum = 355.0;

// Seen from a point at distance r from the centre c of a disk of radius R that holds all four
// corners, consecutive corner directions differ by at most 2 asin(R / r) each, so the angle sum is
// at most 8 asin(R / r). Reaching 355 degrees needs r <= R / sin(44.375 deg) = 1.4294 R; beyond
// 1.5 R no point can count as inside, whatever the quad's shape.
constexpr double kReachFactor = 1.5;

// A point outside a convex quad sees its edges under angles that add up to twice the angle the
// quad fills as seen from there. When the point lies beyond the line of one edge by d, and L is its
// distance from the farthest corner, that angle is at most 180 - 2 atan(d / L) degrees; from
// d >= L / 10 on the sum stays below 338, far from 355, whatever the rounding of the arc cosines.
// Such a point is out without them. (Anything else, and any quad that is not convex, is left to
// the angle sum.)
constexpr double kClearlyOutsideRatio = 0.1;

bool ClearlyOutsideConvex(const TPoint& p, const TQuad& q) {
  double turn[4];
  for (int k = 0; k < 4; ++k) {
    const TPoint& a = q[k];
    const TPoint& b = q[(k + 1) % 4];
    const TPoint& c = q[(k + 2) % 4];
    turn[k] = (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X);
  }
  const bool clockwise = turn[0] < 0;
  for (const double t : turn) {
    if (clockwise ? !(t < 0) : !(t > 0)) return false;  // not strictly convex (or no numbers)
  }
  double farthest2 = 0;
  for (const TPoint& corner : q) {
    const double dx = corner.X - p.X;
    const double dy = corner.Y - p.Y;
    farthest2 = std::max(farthest2, dx * dx + dy * dy);
  }
  for (int k = 0; k < 4; ++k) {
    const TPoint& a = q[k];
    const TPoint& b = q[(k + 1) % 4];
    const double ex = b.X - a.X;
    const double ey = b.Y - a.Y;
    // The cross product is the distance beyond the edge's line times the edge's length, negative on
    // the quad's side for the way round the corners go.
    const double cross = ex * (p.Y - a.Y) - ey * (p.X - a.X);
    const double beyond = clockwise ? cross : -cross;
    if (beyond > 0 &&
        beyond * beyond > kClearlyOutsideRatio * kClearlyOutsideRatio * farthest2 * (ex * ex + ey * ey)) {
      return true;
    }
  }
  return false;
}

}  // namespace

TQuadDisk QuadDisk(const TQuad& q) {
  const TPoint c{(q[0].X + q[1].X + q[2].X + q[3].X) / 4, (q[0].Y + q[1].Y + q[2].Y + q[3].Y) / 4};
  double r2 = 0;
  for (const TPoint& p : q) r2 = std::max(r2, (p.X - c.X) * (p.X - c.X) + (p.Y - c.Y) * (p.Y - c.Y));
  return {c, std::sqrt(r2)};
}

bool SameBits(const TQuad& a, const TQuad& b) {
  return std::memcmp(a.data(), b.data(), sizeof(TQuad)) == 0;
}

bool PointInQuad(const TPoint& p, const TQuad& q) {
  if (ClearlyOutsideConvex(p, q)) return false;
  std::array<TPoint, 4> unit;
  for (int k = 0; k < 4; ++k) {
    const double dx = q[k].X - p.X;
    const double dy = q[k].Y - p.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // On a corner the direction is undefined: the point counts as outside.
    if (length == 0.0) return false;
    unit[k] = {dx / length, dy / length};
  }
  double sum = 0;
  for (int k = 0; k < 4; ++k) {
    const TPoint& a = unit[k];
    const TPoint& b = unit[(k + 1) % 4];
    // Unit vectors can give a dot product a hair beyond +-1; keep the arc cosine defined.
    const double dot = std::clamp(a.X * b.X + a.Y * b.Y, -1.0, 1.0);
    sum += std::acos(dot);
  }
  return RadToDeg(sum) >= kInsideAngleSum;
}

bool QuadsOverlap(const TQuad& a, const TQuad& b) {
  return QuadsOverlap(a, QuadDisk(a), b, QuadDisk(b));
}

bool QuadsOverlap(const TQuad& a, const TQuadDisk& da, const TQuad& b, const TQuadDisk& db) {
  // Quads too far apart for any corner of one to count as inside the other: skip the arc cosines.
  const double reach = kReachFactor * (da.R + db.R);
  const double dx = da.C.X - db.C.X;
  const double dy = da.C.Y - db.C.Y;
  if (dx * dx + dy * dy > reach * reach) return false;
  return QuadsOverlapExhaustive(a, b);
}

bool QuadsOverlapExhaustive(const TQuad& a, const TQuad& b) {
  for (const TPoint& corner : b) {
    if (PointInQuad(corner, a)) return true;
  }
  for (const TPoint& corner : a) {
    if (PointInQuad(corner, b)) return true;
  }
  return false;
}

std::array<double, 4> CornerAnglesFor(double width, double height) {
  const double alpha = RadToDeg(std::atan2(height, width));
  return {180.0 - alpha, alpha - 180.0, -alpha, alpha};
}

TQuad Corners(double centerX, double centerY, double radius, double angle,
              const std::array<double, 4>& cornerAngles) {
  TQuad quad;
  for (int k = 0; k < 4; ++k) {
    const double a = DegToRad(angle + cornerAngles[k]);
    quad[k] = {centerX + radius * std::cos(a), centerY + radius * std::sin(a)};
  }
  return quad;
}

TCornerOffsets CornerOffsets(double radius, double angle, const std::array<double, 4>& cornerAngles) {
  TCornerOffsets offsets;
  for (int k = 0; k < 4; ++k) {
    const double a = DegToRad(angle + cornerAngles[k]);
    offsets[k] = {radius * std::cos(a), radius * std::sin(a)};
  }
  return offsets;
}

TQuad OffsetCorners(double centerX, double centerY, const TCornerOffsets& offsets) {
  TQuad quad;
  for (int k = 0; k < 4; ++k) quad[k] = {centerX + offsets[k].X, centerY + offsets[k].Y};
  return quad;
}

TQuad RectQuad(double left, double top, double width, double height) {
  return {TPoint{left, top}, TPoint{left, top + height}, TPoint{left + width, top + height},
          TPoint{left + width, top}};
}

TPoint UnitVector(double dx, double dy) {
  const double len = std::hypot(dx, dy);
  if (len > 0) return {dx / len, dy / len};
  return {1, 1};
}

TQuad SquareAround(double x, double y, double half) {
  return {TPoint{x - half, y - half}, TPoint{x - half, y + half}, TPoint{x + half, y + half},
          TPoint{x + half, y - half}};
}

}  // namespace game
