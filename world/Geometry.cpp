#include "world/Geometry.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Angle sum from which a point counts as inside: 360 in exact arithmetic, with room for rounding.
constexpr double kInsideAngleSum = 355.0;

// Seen from a point at distance r from the centre c of a disk of radius R that holds all four
// corners, consecutive corner directions differ by at most 2 asin(R / r) each, so the angle sum is
// at most 8 asin(R / r). Reaching 355 degrees needs r <= R / sin(44.375 deg) = 1.4294 R; beyond
// 1.5 R no point can count as inside, whatever the quad's shape.
constexpr double kReachFactor = 1.5;

struct Disk {
  TPoint c;
  double r;
};

Disk Enclosing(const TQuad& q) {
  const TPoint c{(q[0].X + q[1].X + q[2].X + q[3].X) / 4, (q[0].Y + q[1].Y + q[2].Y + q[3].Y) / 4};
  double r2 = 0;
  for (const TPoint& p : q) r2 = std::max(r2, (p.X - c.X) * (p.X - c.X) + (p.Y - c.Y) * (p.Y - c.Y));
  return {c, std::sqrt(r2)};
}

}  // namespace

bool PointInQuad(const TPoint& p, const TQuad& q) {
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
  // Quads too far apart for any corner of one to count as inside the other: skip the arc cosines.
  const Disk da = Enclosing(a);
  const Disk db = Enclosing(b);
  const double reach = kReachFactor * (da.r + db.r);
  const double dx = da.c.X - db.c.X;
  const double dy = da.c.Y - db.c.Y;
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
