#pragma once
// How much of a quad needs filling. A software rasteriser spends nearly all of a frame's time
// filling pixels, so quads are trimmed to where their texture has something to draw, and quads that
// cannot change a pixel are dropped, in every case leaving each pixel exactly as a full draw would:
// only pixels whose every sampled texel is blank are left out, and only under blend factors that
// keep the destination for a blank source.

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace platform {

// Drawing positions are handed over with pixel centres on integer coordinates; the rasteriser puts
// them on half-integers, so every position moves by about this much on its way there. An edge
// through a pixel centre covers that pixel on the top and left sides only. OpenGL counts rows from
// the window's bottom and so settles such ties the other way for rows: an edge on a centre would
// lose its top row and gain one at the bottom. A shift a little short of half a pixel on y keeps
// every horizontal edge just above the centre it sat on.
constexpr float kPixelCentreShiftX = 0.5f;
constexpr float kPixelCentreShiftY = 0.5f - 1.0f / 256;

// A rectangle of whole pixels or texels: left and top inside, right and bottom just outside.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  int64_t Area() const { return Empty() ? 0 : static_cast<int64_t>(right - left) * (bottom - top); }
  PixelRect Intersect(const PixelRect& other) const;
  bool Contains(const PixelRect& other) const;
  bool operator==(const PixelRect&) const = default;
};

// Where a picture has content, block by block: which blocks hold a texel whose alpha is not 0, and
// which hold a texel that is not all zero. Kept instead of the pixels, at a small fraction of
// their size.
class TextureContent {
 public:
  static constexpr int kBlock = 16;

  enum class Kind : uint8_t {
    Visible = 1,   // alpha above 0
    NonBlank = 2,  // any channel above 0
  };

  TextureContent() = default;
  explicit TextureContent(const Image& picture);

  bool Known() const { return width_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The part of texels (clamped to the picture) covered by blocks with content of that kind, a
  // superset of the content to the block; false when there is none.
  bool Bounds(const PixelRect& texels, Kind kind, PixelRect& out) const;

 private:
  int width_ = 0;
  int height_ = 0;
  int cols_ = 0;
  int rows_ = 0;
  std::vector<uint8_t> blocks_;
};

// A quad as the rasteriser gets it: corners top-left, top-right, bottom-right, bottom-left in
// target pixels with centres on half-integers, texture coordinates in texels of its picture.
struct TargetQuad {
  float x[4] = {};
  float y[4] = {};
  float s[4] = {};
  float t[4] = {};
  uint32_t color[4] = {};
};

struct QuadFill {
  // Most parts a quad is cut into: each part is drawn on its own.
  static constexpr int kMaxParts = 8;

  bool draw = true;
  // When clipped, pixels outside clip are left alone.
  bool clipped = false;
  PixelRect clip;
  // When clipped, the quad is drawn in these disjoint parts of clip (at least one), each covering
  // every pixel of it that may change; pixels of clip outside them are left alone too.
  int partCount = 0;
  PixelRect parts[kMaxParts];
};

// What a quad must fill on a target of target's size, in at most maxParts parts. content is the
// quad's picture (null for an untextured quad, or when unknown: then nothing is trimmed for the
// texture).
QuadFill PlanQuadFill(const TargetQuad& quad, BlendState blend, bool textured, const TextureContent* content,
                      const PixelRect& target, int maxParts = QuadFill::kMaxParts);

// Pixels whose centres lie inside the quad and inside clip: what a rasteriser fills for it.
int64_t FilledPixels(const TargetQuad& quad, const PixelRect& clip);

// The quad of a drawn vertex set: positions moved to pixel centres on half-integers and texture
// coordinates scaled from fractions of the grid to texels.
TargetQuad ToTargetQuad(const Vertex (&corners)[4], int gridWidth, int gridHeight);

}  // namespace platform
