#include "platform/QuadFill.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;
// Corners that the texel-to-position map misses by more than this are not a parallelogram with a
// rectangle of texels: such quads are drawn whole.
constexpr double kAffineTolerance = 0.01;
// Bilinear filtering reads the texel pairs around a sample point, so a blank region stays blank
// half a texel inside its edge; one texel and one pixel more cover the rounding of both maps.
constexpr double kTexelMargin = 1.5;
constexpr int kPixelMargin = 1;
// A part of its own costs a draw: a quad is cut in two only where that leaves out at least this
// many more pixels.
constexpr int64_t kPixelsPerPart = 4096;

bool IsOne(BlendFactor f) {
  return f == BlendFactor::One;
}

// The destination stays as it was under a source whose alpha is 0 (whatever its colour).
bool KeepsDestinationOnZeroAlpha(BlendState blend) {
  const bool src = blend.src == BlendFactor::SrcAlpha || blend.src == BlendFactor::Zero;
  const bool dst = blend.dst == BlendFactor::InvSrcAlpha || IsOne(blend.dst);
  return src && dst;
}

// The destination stays as it was under a source that is zero in every channel.
bool KeepsDestinationOnBlank(BlendState blend) {
  return blend.dst == BlendFactor::InvSrcAlpha || blend.dst == BlendFactor::InvSrcColor || IsOne(blend.dst);
}

// Pixels whose centres (i + 0.5, j + 0.5) may lie within [minX, maxX] x [minY, maxY].
PixelRect PixelsAround(double minX, double minY, double maxX, double maxY, int margin) {
  PixelRect r;
  r.left = static_cast<int>(std::floor(minX - 0.5)) - margin;
  r.top = static_cast<int>(std::floor(minY - 0.5)) - margin;
  r.right = static_cast<int>(std::ceil(maxX - 0.5)) + 1 + margin;
  r.bottom = static_cast<int>(std::ceil(maxY - 0.5)) + 1 + margin;
  return r;
}

// Pixels with centres inside the triangle a, b, c (half-open on the right and bottom) and in clip.
int64_t TrianglePixels(const double (&x)[3], const double (&y)[3], const PixelRect& clip) {
  const double minY = std::min({y[0], y[1], y[2]});
  const double maxY = std::max({y[0], y[1], y[2]});
  const int firstRow = std::max(clip.top, static_cast<int>(std::ceil(minY - 0.5)));
  const int endRow = std::min(clip.bottom, static_cast<int>(std::ceil(maxY - 0.5)));
  int64_t count = 0;
  for (int row = firstRow; row < endRow; ++row) {
    const double yc = row + 0.5;
    double left = 0;
    double right = 0;
    int crossings = 0;
    for (int e = 0; e < 3; ++e) {
      const double ya = y[e];
      const double yb = y[(e + 1) % 3];
      if ((ya <= yc) == (yb <= yc)) continue;
      const double xa = x[e];
      const double xb = x[(e + 1) % 3];
      const double xc = xa + (yc - ya) * (xb - xa) / (yb - ya);
      if (crossings == 0) {
        left = right = xc;
      } else {
        left = std::min(left, xc);
        right = std::max(right, xc);
      }
      ++crossings;
    }
    if (crossings < 2) continue;
    const int first = std::max(clip.left, static_cast<int>(std::ceil(left - 0.5)));
    const int end = std::min(clip.right, static_cast<int>(std::ceil(right - 0.5)));
    if (end > first) count += end - first;
  }
  return count;
}

}  // namespace

PixelRect PixelRect::Intersect(const PixelRect& other) const {
  return PixelRect{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                   std::min(bottom, other.bottom)};
}

bool PixelRect::Contains(const PixelRect& other) const {
  return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
}

TextureContent::TextureContent(const Image& picture) {
  if (picture.Empty()) return;
  width_ = picture.width;
  height_ = picture.height;
  cols_ = (width_ + kBlock - 1) / kBlock;
  rows_ = (height_ + kBlock - 1) / kBlock;
  blocks_.assign(static_cast<size_t>(cols_) * rows_, 0);
  for (int y = 0; y < height_; ++y) {
    const uint32_t* row = &picture.pixels[static_cast<size_t>(y) * width_];
    uint8_t* blocks = &blocks_[static_cast<size_t>(y / kBlock) * cols_];
    for (int bx = 0; bx < cols_; ++bx) {
      const int end = std::min(width_, (bx + 1) * kBlock);
      uint32_t any = 0;
      uint32_t alpha = 0;
      for (int x = bx * kBlock; x < end; ++x) {
        any |= row[x];
        alpha |= row[x] & kAlphaMask;
      }
      if (alpha != 0) blocks[bx] |= static_cast<uint8_t>(Kind::Visible);
      if (any != 0) blocks[bx] |= static_cast<uint8_t>(Kind::NonBlank);
    }
  }
}

bool TextureContent::Bounds(const PixelRect& texels, Kind kind, PixelRect& out) const {
  const PixelRect query = texels.Intersect(PixelRect{0, 0, width_, height_});
  if (query.Empty()) return false;
  const auto bit = static_cast<uint8_t>(kind);
  bool found = false;
  for (int by = query.top / kBlock; by <= (query.bottom - 1) / kBlock; ++by) {
    for (int bx = query.left / kBlock; bx <= (query.right - 1) / kBlock; ++bx) {
      if ((blocks_[static_cast<size_t>(by) * cols_ + bx] & bit) == 0) continue;
      const PixelRect block =
          PixelRect{bx * kBlock, by * kBlock, (bx + 1) * kBlock, (by + 1) * kBlock}.Intersect(query);
      if (!found) {
        out = block;
        found = true;
      } else {
        out = PixelRect{std::min(out.left, block.left), std::min(out.top, block.top),
                        std::max(out.right, block.right), std::max(out.bottom, block.bottom)};
      }
    }
  }
  return found;
}

QuadFill PlanQuadFill(const TargetQuad& quad, BlendState blend, bool textured, const TextureContent* content,
                      const PixelRect& target, int maxParts) {
  QuadFill fill;
  maxParts = std::clamp(maxParts, 1, QuadFill::kMaxParts);
  const PixelRect whole =
      PixelsAround(*std::min_element(quad.x, quad.x + 4), *std::min_element(quad.y, quad.y + 4),
                   *std::max_element(quad.x, quad.x + 4), *std::max_element(quad.y, quad.y + 4), 0)
          .Intersect(target);
  if (whole.Empty()) {
    fill.draw = false;
    return fill;
  }

  const bool keepsOnZeroAlpha = KeepsDestinationOnZeroAlpha(blend);
  const bool keepsOnBlank = KeepsDestinationOnBlank(blend);
  bool allZeroAlpha = true;
  bool allBlank = true;
  for (uint32_t c : quad.color) {
    allZeroAlpha = allZeroAlpha && (c & kAlphaMask) == 0;
    allBlank = allBlank && c == 0;
  }
  if ((allZeroAlpha && keepsOnZeroAlpha) || (allBlank && keepsOnBlank)) {
    fill.draw = false;
    return fill;
  }
  if (!textured || content == nullptr || !content->Known() || !(keepsOnZeroAlpha || keepsOnBlank))
    return fill;
  const TextureContent::Kind kind =
      keepsOnZeroAlpha ? TextureContent::Kind::Visible : TextureContent::Kind::NonBlank;

  // The texel-to-position map, from corners 0, 1 and 3; corner 2 must agree with it.
  const double s0 = quad.s[0], t0 = quad.t[0];
  const double ds1 = quad.s[1] - s0, dt1 = quad.t[1] - t0;
  const double ds3 = quad.s[3] - s0, dt3 = quad.t[3] - t0;
  const double det = ds1 * dt3 - ds3 * dt1;
  if (std::abs(det) < 1e-12) return fill;
  const double dx1 = quad.x[1] - quad.x[0], dy1 = quad.y[1] - quad.y[0];
  const double dx3 = quad.x[3] - quad.x[0], dy3 = quad.y[3] - quad.y[0];
  const double positionDet = dx1 * dy3 - dx3 * dy1;
  if (std::abs(positionDet) < 1e-12) return fill;
  auto toPosition = [&](double s, double t, double& x, double& y) {
    const double a = ((s - s0) * dt3 - (t - t0) * ds3) / det;
    const double b = (ds1 * (t - t0) - dt1 * (s - s0)) / det;
    x = quad.x[0] + a * dx1 + b * dx3;
    y = quad.y[0] + a * dy1 + b * dy3;
  };
  auto toTexel = [&](double x, double y, double& s, double& t) {
    const double a = ((x - quad.x[0]) * dy3 - (y - quad.y[0]) * dx3) / positionDet;
    const double b = (dx1 * (y - quad.y[0]) - dy1 * (x - quad.x[0])) / positionDet;
    s = s0 + a * ds1 + b * ds3;
    t = t0 + a * dt1 + b * dt3;
  };
  double x2 = 0, y2 = 0;
  toPosition(quad.s[2], quad.t[2], x2, y2);
  if (std::abs(x2 - quad.x[2]) > kAffineTolerance || std::abs(y2 - quad.y[2]) > kAffineTolerance) return fill;

  // Texels the quad may read: its texel rectangle and the neighbours that filtering reaches.
  const double minS = *std::min_element(quad.s, quad.s + 4), maxS = *std::max_element(quad.s, quad.s + 4);
  const double minT = *std::min_element(quad.t, quad.t + 4), maxT = *std::max_element(quad.t, quad.t + 4);
  const PixelRect reads{static_cast<int>(std::floor(minS)) - 1, static_cast<int>(std::floor(minT)) - 1,
                        static_cast<int>(std::ceil(maxS)) + 1, static_cast<int>(std::ceil(maxT)) + 1};

  // The part of pixels that may change: pixels whose samples may read a block with content. The
  // texels pixels may read are those around the corners of pixels (one pixel out, for the
  // rounding of the position map) mapped back, and the neighbours filtering reaches.
  auto tighten = [&](const PixelRect& pixels) -> PixelRect {
    PixelRect texels = reads;
    if (!(pixels == whole)) {
      const double cornerX[4] = {
          static_cast<double>(pixels.left - kPixelMargin), static_cast<double>(pixels.right + kPixelMargin),
          static_cast<double>(pixels.right + kPixelMargin), static_cast<double>(pixels.left - kPixelMargin)};
      const double cornerY[4] = {static_cast<double>(pixels.top - kPixelMargin),
                                 static_cast<double>(pixels.top - kPixelMargin),
                                 static_cast<double>(pixels.bottom + kPixelMargin),
                                 static_cast<double>(pixels.bottom + kPixelMargin)};
      double lo[2] = {0, 0}, hi[2] = {0, 0};
      for (int i = 0; i < 4; ++i) {
        double s = 0, t = 0;
        toTexel(cornerX[i], cornerY[i], s, t);
        lo[0] = i == 0 ? s : std::min(lo[0], s);
        hi[0] = i == 0 ? s : std::max(hi[0], s);
        lo[1] = i == 0 ? t : std::min(lo[1], t);
        hi[1] = i == 0 ? t : std::max(hi[1], t);
      }
      texels = texels.Intersect(PixelRect{static_cast<int>(std::floor(lo[0] - kTexelMargin)),
                                          static_cast<int>(std::floor(lo[1] - kTexelMargin)),
                                          static_cast<int>(std::ceil(hi[0] + kTexelMargin)) + 1,
                                          static_cast<int>(std::ceil(hi[1] + kTexelMargin)) + 1});
      if (texels.Empty()) return PixelRect{};
    }
    PixelRect bounds;
    if (!content->Bounds(texels, kind, bounds)) return PixelRect{};
    // Reads past the picture's edges repeat the edge: content on an edge reaches on past it.
    const double loS = bounds.left == 0 ? minS - 1 : bounds.left - kTexelMargin;
    const double loT = bounds.top == 0 ? minT - 1 : bounds.top - kTexelMargin;
    const double hiS = bounds.right == content->Width() ? maxS + 1 : bounds.right + kTexelMargin;
    const double hiT = bounds.bottom == content->Height() ? maxT + 1 : bounds.bottom + kTexelMargin;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    const double cornerS[4] = {loS, hiS, hiS, loS};
    const double cornerT[4] = {loT, loT, hiT, hiT};
    for (int i = 0; i < 4; ++i) {
      double x = 0, y = 0;
      toPosition(cornerS[i], cornerT[i], x, y);
      minX = i == 0 ? x : std::min(minX, x);
      maxX = i == 0 ? x : std::max(maxX, x);
      minY = i == 0 ? y : std::min(minY, y);
      maxY = i == 0 ? y : std::max(maxY, y);
    }
    const PixelRect part = PixelsAround(minX, minY, maxX, maxY, kPixelMargin).Intersect(pixels);
    return part.Empty() ? PixelRect{} : part;
  };

  const PixelRect clip = tighten(whole);
  if (clip.Empty()) {
    fill.draw = false;
    return fill;
  }
  // Cut in two across the middle, the way that leaves out more, each half tightened, while that
  // leaves out enough pixels; the halves are disjoint, so every pixel is drawn at most once.
  PixelRect pending[QuadFill::kMaxParts] = {clip};
  int pendingCount = 1;
  while (pendingCount > 0) {
    const PixelRect part = pending[--pendingCount];
    const int room = maxParts - fill.partCount - pendingCount;
    PixelRect best[2];
    int64_t bestSaved = 0;
    for (int across = 0; across < 2 && room >= 2; ++across) {
      PixelRect halves[2] = {part, part};
      if (across == 0) {
        halves[0].right = halves[1].left = (part.left + part.right) / 2;
      } else {
        halves[0].bottom = halves[1].top = (part.top + part.bottom) / 2;
      }
      if (halves[0].Empty() || halves[1].Empty()) continue;
      const PixelRect tight[2] = {tighten(halves[0]), tighten(halves[1])};
      const int64_t saved = part.Area() - tight[0].Area() - tight[1].Area();
      if (saved > bestSaved) {
        bestSaved = saved;
        best[0] = tight[0];
        best[1] = tight[1];
      }
    }
    if (bestSaved >= kPixelsPerPart) {
      for (const PixelRect& half : best) {
        if (!half.Empty()) pending[pendingCount++] = half;
      }
    } else {
      fill.parts[fill.partCount++] = part;
    }
  }
  if (fill.partCount > 1 || !clip.Contains(whole)) {
    fill.clipped = true;
    fill.clip = clip;
  } else {
    fill.partCount = 0;
  }
  return fill;
}

int64_t FilledPixels(const TargetQuad& quad, const PixelRect& clip) {
  // The rasteriser draws the quad as triangles 0-1-2 and 0-2-3.
  const double x1[3] = {quad.x[0], quad.x[1], quad.x[2]}, y1[3] = {quad.y[0], quad.y[1], quad.y[2]};
  const double x2[3] = {quad.x[0], quad.x[2], quad.x[3]}, y2[3] = {quad.y[0], quad.y[2], quad.y[3]};
  return TrianglePixels(x1, y1, clip) + TrianglePixels(x2, y2, clip);
}

TargetQuad ToTargetQuad(const Vertex (&corners)[4], int gridWidth, int gridHeight) {
  TargetQuad quad;
  for (int i = 0; i < 4; ++i) {
    quad.x[i] = corners[i].x + kPixelCentreShiftX;
    quad.y[i] = corners[i].y + kPixelCentreShiftY;
    quad.s[i] = corners[i].u * static_cast<float>(gridWidth);
    quad.t[i] = corners[i].v * static_cast<float>(gridHeight);
    quad.color[i] = corners[i].color;
  }
  return quad;
}

}  // namespace platform
