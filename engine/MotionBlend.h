#pragma once
// Drawing between two game frames. The game runs a fixed 90 frames a second, and a display
// refreshing at another rate shows the world in uneven steps unless each picture shows it where it
// was at the picture's own moment: between the last two game frames, a fraction of the way from the
// frame before to the last one. Only drawing blends; the game's state never does.
//
// A sprite drawn in two consecutive game frames gets a motion for the quads it draws in the later
// one: how far and which way to move and turn them back to where the sprite was drawn in the frame
// before. A sprite that is new, was hidden or was not drawn in the frame before, or jumped further
// than anything in the game moves in a frame (a piece of road put ahead again, the world moved to a
// checkpoint), has none: it is drawn where it is.

#include "platform/Types.h"

namespace engine {

// Further than this in one game frame, in pixels, is a jump, not motion: the fastest truck with
// nitro moves 20 and a collision pushes a few more.
constexpr float kMaxBlendedStep = 100.0f;
// More than this in one game frame, in degrees, is a jump too (a truck set back on the road).
constexpr float kMaxBlendedTurn = 90.0f;

// Angle from `from` towards `to`, a fraction t (0..1) of the way, turning the short way round.
// Degrees; the result may lie outside 0..360 by less than a turn.
float BlendAngle(float from, float to, float t);
// The short turn from `from` to `to`, in -180..180 degrees.
float ShortTurn(float from, float to);

// One sprite's place as drawn: position (not rounded to pixels) and angle.
struct TDrawnPlace {
  float x = 0;
  float y = 0;
  float angle = 0;
};

// How the quads a sprite drew in this frame move back to the frame before, in the screen's pixels.
struct TQuadMotion {
  // The sprite's centre of rotation on the screen as drawn now.
  float pivotX = 0, pivotY = 0;
  // Offset from the quads as drawn to the sprite's place in the frame before (fraction 0) and to its
  // exact place now (fraction 1; the quads were drawn at whole pixels).
  float fromX = 0, fromY = 0;
  float toX = 0, toY = 0;
  // Degrees the sprite turned since the frame before, the short way.
  float turn = 0;
  // The screen's own scale and rotation (row-major 2 x 2), which the offsets and the turn pass through.
  float linear[4] = {1, 0, 0, 1};
};

// The motion of a sprite drawn at `drawnX`, `drawnY` (whole pixels, before the screen's transform)
// turning about `pivotX`, `pivotY`, that was at `before` in the frame before and is at `now`. False
// when it did not move at all or jumped (then it is drawn where it is).
bool MakeQuadMotion(const TDrawnPlace& before, const TDrawnPlace& now, float drawnX, float drawnY,
                    float pivotX, float pivotY, TQuadMotion& motion);

// The whole change a motion makes at one fraction, ready to apply to many corners.
struct TQuadShift {
  float m[4] = {1, 0, 0, 1};
  float pivotX = 0, pivotY = 0;
  float dx = 0, dy = 0;
};
TQuadShift ShiftAt(const TQuadMotion& motion, float fraction);
// Moves corners drawn at the end of the motion to where the shift puts them.
void ApplyShift(const TQuadShift& shift, platform::Vertex* corners, int count);

}  // namespace engine
