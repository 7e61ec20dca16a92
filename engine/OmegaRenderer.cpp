/*
 * Turns a piece of a texture into a coloured, mirrored, scaled and rotated quad and hands it to
 * the screen. The two core functions set blend mode, colours and flips first, then compute texture
 * coordinates and a pivot, and finally place, transform and draw the corners. All of these steps
 * write to the renderer's one set of four vertices, so the order matters: positions must be set
 * afresh before each transform, because the transform overwrites them. When the screen clips, the
 * finished polygon is cut at its left and right limits before drawing.
 */
#include "engine/OmegaRenderer.h"

#include "engine/OmegaScreen.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295769;
constexpr float kHalfPixel = 0.5f;
}  // namespace

// Does nothing until the screen has a device. The flips are cleared before the coordinates are
// set, since setting coordinates applies the current flips.
void TOmegaRenderer::Reset() {
  if (screen_ == nullptr || screen_->Device() == nullptr) return;
  flipVertical_ = false;
  flipHorizontal_ = false;
  SetTexCoords(0, 0, 1, 0, 1, 1, 0, 1);
  SetColors(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
}

void TOmegaRenderer::SetColors(uint32_t topLeft, uint32_t topRight, uint32_t bottomRight,
                               uint32_t bottomLeft) {
  Vertices[0].color = topLeft;
  Vertices[1].color = topRight;
  Vertices[2].color = bottomRight;
  Vertices[3].color = bottomLeft;
}

void TOmegaRenderer::SetTexCoords(float u0, float v0, float u1, float v1, float u2, float v2, float u3,
                                  float v3) {
  const float uv[8] = {u0, v0, u1, v1, u2, v2, u3, v3};
  // The unflipped coordinates are kept, so that a later change of flip can be worked out from them
  // rather than from already swapped vertices.
  for (int i = 0; i < 8; ++i) SourceUV[i] = uv[i];
  AssignTexCoords();
}

void TOmegaRenderer::AssignTexCoords() {
  // Stored corners A (top-left), B (top-right), C (bottom-right), D (bottom-left), handed to the
  // vertices in the order the flips give.
  static constexpr int kOrder[2][2][4] = {
      {{0, 1, 2, 3}, {1, 0, 3, 2}},  // not flipped vertically: plain, horizontal
      {{3, 2, 1, 0}, {2, 3, 0, 1}},  // flipped vertically: plain, horizontal
  };
  // With only the horizontal flip the order is 1, 0, 3, 2: the top-left vertex gets the top-right
  // coordinates and the reverse, while positions and colours stay put.
  const int* order = kOrder[flipVertical_ ? 1 : 0][flipHorizontal_ ? 1 : 0];
  for (int i = 0; i < 4; ++i) {
    Vertices[i].u = SourceUV[order[i] * 2];
    Vertices[i].v = SourceUV[order[i] * 2 + 1];
  }
}

void TOmegaRenderer::SetFlipVertical(bool value) {
  flipVertical_ = value;
  AssignTexCoords();
}

// Pushes the right and bottom edges out by half a pixel. With the half pixel FinishQuad takes off
// every corner, a 10 pixel wide quad at x = 0 runs from -0.5 to 10.
void TOmegaRenderer::SetPositions(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                                  float y3) {
  Vertices[0].x = x0;
  Vertices[0].y = y0;
  Vertices[1].x = x1 + kHalfPixel;
  Vertices[1].y = y1;
  Vertices[2].x = x2 + kHalfPixel;
  Vertices[2].y = y2 + kHalfPixel;
  Vertices[3].x = x3;
  Vertices[3].y = y3 + kHalfPixel;
}

// Scales along the quad's own axes first, then rotates about the centre, so a rotated picture is
// stretched but not skewed. With y growing downwards a positive angle turns clockwise: at 90
// degrees a point right of the centre lands below it.
void TOmegaRenderer::RotateScale(float centerX, float centerY, float angle, float scaleX, float scaleY) {
  const double a = angle * kDegreesToRadians;
  const double c = std::cos(a);
  const double s = std::sin(a);
  for (auto& v : Vertices) {
    // Both offsets are taken before v.x is overwritten, because the new y needs the old x as well.
    const double dx = v.x - centerX;
    const double dy = v.y - centerY;
    v.x = static_cast<float>(centerX + scaleX * c * dx - scaleY * s * dy);
    v.y = static_cast<float>(centerY + scaleX * s * dx + scaleY * c * dy);
  }
}

void TOmegaRenderer::SetTexture(platform::TextureId texture) {
  if (screen_ != nullptr) screen_->SetTexture(texture);
}

namespace {

// The polygon's part on the kept side of the vertical line x = edge (Sutherland-Hodgman); colours
// and texture coordinates are interpolated along the cut edges, which is exact for the affine quads
// drawn here.
int ClipAtColumn(const platform::Vertex* in, int count, float edge, bool keepRight, platform::Vertex* out) {
  const auto inside = [&](const platform::Vertex& v) { return keepRight ? v.x >= edge : v.x <= edge; };
  // Blends each byte of the colour separately, so no channel carries into its neighbour; 0 and 255
  // at t = 0.5 give 128.
  const auto mix = [](uint32_t a, uint32_t b, float t) {
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const float ca = static_cast<float>((a >> shift) & 0xFFu);
      const float cb = static_cast<float>((b >> shift) & 0xFFu);
      r |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return r;
  };
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const platform::Vertex& a = in[i];
    // The modulo joins the last corner back to the first, closing the polygon.
    const platform::Vertex& b = in[(i + 1) % count];
    if (inside(a)) out[n++] = a;
    if (inside(a) != inside(b)) {
      // Never divides by zero: one end is inside and the other is not, so their x values differ.
      const float t = (edge - a.x) / (b.x - a.x);
      platform::Vertex v;
      v.x = edge;
      v.y = a.y + (b.y - a.y) * t;
      v.u = a.u + (b.u - a.u) * t;
      v.v = a.v + (b.v - a.v) * t;
      v.color = mix(a.color, b.color, t);
      out[n++] = v;
    }
  }
  return n;
}

}  // namespace

void TOmegaRenderer::Render() {
  if (screen_ == nullptr) return;
  if (!screen_->Clipping()) {
    // A copy is submitted, so Vertices stay as they were set.
    platform::Vertex submitted[4] = {Vertices[0], Vertices[1], Vertices[2], Vertices[3]};
    screen_->SubmitVertices(submitted, 4);
    screen_->DrawQuad(submitted);
    return;
  }
  // Each cut adds at most one corner: a quad cut on both sides has at most six.
  platform::Vertex left[6];
  platform::Vertex both[8];
  const int l = ClipAtColumn(Vertices, 4, screen_->ClipLeft(), true, left);
  const int n = ClipAtColumn(left, l, screen_->ClipRight(), false, both);
  // Fewer than three corners enclose no area, as when the quad lies wholly beyond one limit.
  if (n < 3) return;
  // Drawn as a fan of quads; a quad whose last corner repeats its third is one triangle.
  for (int first = 1; first + 1 < n; first += 2) {
    const int last = std::min(first + 2, n - 1);
    platform::Vertex submitted[4] = {both[0], both[first], both[first + 1], both[last]};
    screen_->SubmitVertices(submitted, 4);
    screen_->DrawQuad(submitted);
  }
}

namespace {

// The pivot is not shifted by the half pixel that the corners are. The transform has to come after
// the positions and before Render.
void FinishQuad(TOmegaRenderer& renderer, const TQuadSource& source, float x, float y, float topRightX,
                float topRightY, float bottomRightX, float bottomRightY, float bottomLeftX, float bottomLeftY,
                float angle, float pivotX, float pivotY, float scaleX, float scaleY) {
  renderer.SetTexture(source.texture);
  renderer.SetPositions(x - kHalfPixel, y - kHalfPixel, topRightX - kHalfPixel, topRightY - kHalfPixel,
                        bottomRightX - kHalfPixel, bottomRightY - kHalfPixel, bottomLeftX - kHalfPixel,
                        bottomLeftY - kHalfPixel);
  renderer.RotateScale(pivotX, pivotY, angle, scaleX, scaleY);
  renderer.Render();
}

// The scales are references because a zero is replaced by 1 in the caller's own variables, which
// it later passes to FinishQuad. Blend mode -1 leaves the screen's current mode alone.
void PrepareQuad(TOmegaRenderer& renderer, float& scaleX, float& scaleY, const TCornerColors& colors,
                 bool mirrorY, bool mirrorX, int32_t blendMode) {
  if (scaleX == 0) scaleX = 1;
  if (scaleY == 0) scaleY = 1;
  if (blendMode != -1 && renderer.Screen() != nullptr) renderer.Screen()->SetBlendMode(blendMode);
  renderer.SetColors(colors.c[0], colors.c[1], colors.c[2], colors.c[3]);
  renderer.SetFlipVertical(mirrorY);
  renderer.SetFlipHorizontal(mirrorX);
}

}  // namespace

// The caller chooses the corners freely, while the pivot is measured from x, y with the size of
// the tile or picture, not with the size of the drawn quad.
void DrawQuadCore(TOmegaRenderer& renderer, const TQuadSource& source, float x, float y, float topRightX,
                  float topRightY, float bottomRightX, float bottomRightY, float bottomLeftX,
                  float bottomLeftY, float angle, float centerX, float centerY, float scaleX, float scaleY,
                  const TCornerColors& colors, bool mirrorY, bool mirrorX, int32_t patternIndex,
                  int32_t blendMode) {
  PrepareQuad(renderer, scaleX, scaleY, colors, mirrorY, mirrorX, blendMode);
  // An unset texture size counts as 1 to avoid dividing by zero.
  const double texW = source.textureWidth > 0 ? source.textureWidth : 1;
  const double texH = source.textureHeight > 0 ? source.textureHeight : 1;
  float pivotX = 0;
  float pivotY = 0;
  if (patternIndex == -1) {
    // The picture may fill only part of the coordinate grid: 100 pixels of 128 end at u = 0.78125.
    const auto uR = static_cast<float>(source.imageWidth / texW);
    const auto vB = static_cast<float>(source.imageHeight / texH);
    renderer.SetTexCoords(0, 0, uR, 0, uR, vB, 0, vB);
    pivotX = x + source.imageWidth * centerX;
    pivotY = y + source.imageHeight * centerY;
  } else {
    const int32_t tiles = source.rows * source.cols;
    // An index past the end draws the last tile.
    if (patternIndex >= tiles) patternIndex = tiles - 1;
    const int32_t cols = source.cols > 0 ? source.cols : 1;
    // Tiles are numbered row by row: with 4 columns of 32 by 32 tiles, index 6 is column 2, row 1,
    // so it starts at pixel 64, 32.
    const double px = static_cast<double>(patternIndex % cols) * source.tileWidth;
    const double py = static_cast<double>(patternIndex / cols) * source.tileHeight;
    const auto uL = static_cast<float>(px / texW);
    const auto uR = static_cast<float>((px + source.tileWidth) / texW);
    const auto vT = static_cast<float>(py / texH);
    const auto vB = static_cast<float>((py + source.tileHeight) / texH);
    renderer.SetTexCoords(uL, vT, uR, vT, uR, vB, uL, vB);
    pivotX = x + source.tileWidth * centerX;
    pivotY = y + source.tileHeight * centerY;
  }
  FinishQuad(renderer, source, x, y, topRightX, topRightY, bottomRightX, bottomRightY, bottomLeftX,
             bottomLeftY, angle, pivotX, pivotY, scaleX, scaleY);
}

// The source rectangle gives both the texture coordinates and the drawn size, so before scaling
// one texel covers one pixel. A source from 10 to 30 is drawn 20 wide, and centerX 0.5 puts the
// pivot at x + 10.
void DrawRegionCore(TOmegaRenderer& renderer, const TQuadSource& source, int32_t srcLeft, int32_t srcTop,
                    int32_t srcRight, int32_t srcBottom, float x, float y, float angle, float centerX,
                    float centerY, float scaleX, float scaleY, uint32_t color, bool mirrorY, bool mirrorX,
                    int32_t blendMode) {
  TCornerColors colors;
  for (auto& c : colors.c) c = color;
  PrepareQuad(renderer, scaleX, scaleY, colors, mirrorY, mirrorX, blendMode);
  const double texW = source.textureWidth > 0 ? source.textureWidth : 1;
  const double texH = source.textureHeight > 0 ? source.textureHeight : 1;
  const auto uL = static_cast<float>(srcLeft / texW);
  const auto uR = static_cast<float>(srcRight / texW);
  const auto vT = static_cast<float>(srcTop / texH);
  const auto vB = static_cast<float>(srcBottom / texH);
  renderer.SetTexCoords(uL, vT, uR, vT, uR, vB, uL, vB);
  const float w = static_cast<float>(srcRight - srcLeft);
  const float h = static_cast<float>(srcBottom - srcTop);
  FinishQuad(renderer, source, x, y, x + w, y, x + w, y + h, x, y + h, angle, x + w * centerX,
             y + h * centerY, scaleX, scaleY);
}

}  // namespace engine
