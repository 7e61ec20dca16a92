#include "engine/MotionBlend.h"

#include <cmath>

namespace engine {

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295769;
constexpr double kFullTurn = 360.0;
// A screen transform this close to flat has no inverse worth the name: turns are left out.
constexpr double kFlatDeterminant = 1e-9;
}  // namespace

float ShortTurn(float from, float to) {
  const double turn = static_cast<double>(to) - from;
  if (turn >= -kFullTurn / 2 && turn <= kFullTurn / 2) return static_cast<float>(turn);
  // std::remainder gives -180..180 with ties to even; -180 and 180 are the same turn either way.
  return static_cast<float>(std::remainder(turn, kFullTurn));
}

float BlendAngle(float from, float to, float t) {
  return static_cast<float>(from + static_cast<double>(ShortTurn(from, to)) * t);
}

bool MakeQuadMotion(const TDrawnPlace& before, const TDrawnPlace& now, float drawnX, float drawnY,
                    float pivotX, float pivotY, TQuadMotion& motion) {
  const float turn = ShortTurn(before.angle, now.angle);
  const float stepX = now.x - before.x;
  const float stepY = now.y - before.y;
  if (stepX == 0 && stepY == 0 && turn == 0) return false;
  if (stepX * stepX + stepY * stepY > kMaxBlendedStep * kMaxBlendedStep ||
      std::fabs(turn) > kMaxBlendedTurn) {
    return false;
  }
  motion = TQuadMotion{};
  motion.pivotX = pivotX;
  motion.pivotY = pivotY;
  motion.fromX = before.x - drawnX;
  motion.fromY = before.y - drawnY;
  motion.toX = now.x - drawnX;
  motion.toY = now.y - drawnY;
  motion.turn = turn;
  return true;
}

TQuadShift ShiftAt(const TQuadMotion& motion, float fraction) {
  const double t = fraction < 0 ? 0.0 : fraction > 1 ? 1.0 : fraction;
  // The quads were drawn turned to the angle of now; at t they are turned back by the rest of the turn.
  const double a = -(1.0 - t) * motion.turn * kDegreesToRadians;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double l0 = motion.linear[0], l1 = motion.linear[1], l2 = motion.linear[2], l3 = motion.linear[3];
  const double ox = motion.fromX + (motion.toX - motion.fromX) * t;
  const double oy = motion.fromY + (motion.toY - motion.fromY) * t;
  TQuadShift shift;
  shift.pivotX = motion.pivotX;
  shift.pivotY = motion.pivotY;
  // The offset is in the game's pixels; the screen's transform scales and turns it.
  shift.dx = static_cast<float>(l0 * ox + l1 * oy);
  shift.dy = static_cast<float>(l2 * ox + l3 * oy);
  const double det = l0 * l3 - l1 * l2;
  if (std::fabs(det) < kFlatDeterminant) return shift;
  // The turn happens in the game's pixels: through the screen's transform it is L R L^-1.
  const double i0 = l3 / det, i1 = -l1 / det, i2 = -l2 / det, i3 = l0 / det;
  const double r0 = c * i0 - s * i2, r1 = c * i1 - s * i3;
  const double r2 = s * i0 + c * i2, r3 = s * i1 + c * i3;
  shift.m[0] = static_cast<float>(l0 * r0 + l1 * r2);
  shift.m[1] = static_cast<float>(l0 * r1 + l1 * r3);
  shift.m[2] = static_cast<float>(l2 * r0 + l3 * r2);
  shift.m[3] = static_cast<float>(l2 * r1 + l3 * r3);
  return shift;
}

void ApplyShift(const TQuadShift& shift, platform::Vertex* corners, int count) {
  for (int i = 0; i < count; ++i) {
    platform::Vertex& v = corners[i];
    const double x = v.x - shift.pivotX;
    const double y = v.y - shift.pivotY;
    v.x = static_cast<float>(shift.pivotX + shift.m[0] * x + shift.m[1] * y + shift.dx);
    v.y = static_cast<float>(shift.pivotY + shift.m[2] * x + shift.m[3] * y + shift.dy);
  }
}

}  // namespace engine
