#pragma once
// Contact geometry shared by everything in a race: trucks, walls, bonuses and the finish line keep
// four corners each and test contacts with QuadsOverlap. Also the game's own rounding rule.

#include "engine/Rounding.h"

#include <array>
#include <cstdint>

namespace game {

struct TPoint {
  double X = 0;
  double Y = 0;
};

// Four corners in cyclic order (either direction).
using TQuad = std::array<TPoint, 4>;

// True when the angles under which P sees the four edges of Q add up to at least 355 degrees.
// A point exactly on a corner counts as outside; a point on an edge (but not a corner) inside.
bool PointInQuad(const TPoint& p, const TQuad& q);

// True when a corner of b lies in a or a corner of a lies in b. Two quads that cross without
// either having a corner inside the other do not overlap: every contact in a race relies on it.
bool QuadsOverlap(const TQuad& a, const TQuad& b);
// The same answer from all eight point tests, without the distance shortcut QuadsOverlap takes.
bool QuadsOverlapExhaustive(const TQuad& a, const TQuad& b);

// The disk QuadsOverlap's shortcut looks at: the corners' mean and the farthest corner's distance.
struct TQuadDisk {
  TPoint C;
  double R = 0;
};
TQuadDisk QuadDisk(const TQuad& q);
// QuadsOverlap with the quads' own disks found before, for a quad tested against many others.
bool QuadsOverlap(const TQuad& a, const TQuadDisk& da, const TQuad& b, const TQuadDisk& db);

// Bit for bit the same (so a NaN never matches and -0 is not 0).
bool SameBits(const TQuad& a, const TQuad& b);

// A value worked out from a quad, kept for as long as the quad stays the same bit for bit: a truck's
// corners are asked for by every wall in every frame, and change once a frame at most.
template <typename T>
class TQuadMemo {
 public:
  template <typename Work>
  const T& Of(const TQuad& quad, Work&& work) {
    if (!valid_ || !SameBits(quad, quad_)) {
      quad_ = quad;
      value_ = work(quad);
      valid_ = true;
    }
    return value_;
  }

 private:
  TQuad quad_{};
  T value_{};
  bool valid_ = false;
};

// The four offsets Corners adds to the centre, for a radius, an angle and corner angles that stay
// the same from frame to frame; Corners(x, y, r, a, angles) equals OffsetCorners(x, y,
// CornerOffsets(r, a, angles)) exactly.
using TCornerOffsets = std::array<TPoint, 4>;
TCornerOffsets CornerOffsets(double radius, double angle, const std::array<double, 4>& cornerAngles);
TQuad OffsetCorners(double centerX, double centerY, const TCornerOffsets& offsets);

// The corner directions, seen from the centre, of an unrotated W x H rectangle:
// 180 - a, a - 180, -a, a with a = atan(H / W) in degrees.
std::array<double, 4> CornerAnglesFor(double width, double height);

// Corners of a rectangle turned by angle degrees about (centerX, centerY): centre + radius times
// the unit vector at angle + cornerAngles[k]. Screen Y points down, so positive angles turn clockwise.
TQuad Corners(double centerX, double centerY, double radius, double angle,
              const std::array<double, 4>& cornerAngles);

// The unrotated rectangle at (left, top): (left, top), (left, bottom), (right, bottom), (right, top).
TQuad RectQuad(double left, double top, double width, double height);

// The unit vector along (dx, dy); (1, 1) when it has no length (or no number for one).
TPoint UnitVector(double dx, double dy);

// Axis-parallel square of side 2 * half centred on (x, y), corners in cyclic order.
TQuad SquareAround(double x, double y, double half);

// The game's rounding (damage, the health bar, the opponents' pixel tests): to the nearest
// integer, ties to the even one, so 2.5 -> 2 and 7.5 -> 8. Not the sprite engine's rounding, which
// takes ties away from zero. Values beyond the 32-bit range saturate.
using engine::RoundHalfEven;

constexpr double kPi = 3.14159265358979323846;
constexpr double DegToRad(double degrees) {
  return degrees * (kPi / 180.0);
}
constexpr double RadToDeg(double radians) {
  return radians * (180.0 / kPi);
}

}  // namespace game
