#pragma once
// One textured quad at a time: corner positions (with the half-pixel rule), colours, texture
// coordinates with mirroring, rotation and scale about a centre; submitted through the screen.

#include "platform/Types.h"

#include <cstdint>

namespace engine {

class TOmegaScreen;

class TOmegaRenderer {
 public:
  void Bind(TOmegaScreen* screen) { screen_ = screen; }
  TOmegaScreen* Screen() const { return screen_; }
  // With a device: both flips cleared, texture coordinates (0,0)-(1,1), four opaque white corners.
  void Reset();

  void SetColors(uint32_t topLeft, uint32_t topRight, uint32_t bottomRight, uint32_t bottomLeft);
  // Stores the coordinates and gives them to the vertices according to the flips.
  void SetTexCoords(float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3);
  void SetFlipVertical(bool value);
  void SetFlipHorizontal(bool value) { flipHorizontal_ = value; }
  bool FlipVertical() const { return flipVertical_; }
  bool FlipHorizontal() const { return flipHorizontal_; }
  // Top-left as given; right and bottom edges half a pixel further out than given.
  void SetPositions(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
  void RotateScale(float centerX, float centerY, float angle, float scaleX, float scaleY);
  void Rotate(float centerX, float centerY, float angle) { RotateScale(centerX, centerY, angle, 1.0f, 1.0f); }
  void SetTexture(platform::TextureId texture);
  // Submits the four vertices through the screen and draws them.
  void Render();

  // Top-left, top-right, bottom-right, bottom-left.
  platform::Vertex Vertices[4];
  float SourceUV[8] = {0, 0, 1, 0, 1, 1, 0, 1};

 private:
  void AssignTexCoords();

  TOmegaScreen* screen_ = nullptr;
  bool flipVertical_ = false;
  bool flipHorizontal_ = false;
};

// What the quad core needs to know of a picture: its texture and how it is tiled.
struct TQuadSource {
  platform::TextureId texture = 0;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  int32_t rows = 0;
  int32_t cols = 0;
};

// Corner colours top-left, top-right, bottom-right, bottom-left.
struct TCornerColors {
  uint32_t c[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

// The core of every tile draw: corners at (x, y) and the three others (right and bottom edges on the
// given integer corners, left and top half a pixel out), the tile's texture coordinates (pattern -1
// = the whole picture; indices past the last tile draw the last tile), mirroring, blend mode (-1 =
// keep), and rotation and scale about the centre given as a fraction of the tile.
void DrawQuadCore(TOmegaRenderer& renderer, const TQuadSource& source, float x, float y, float topRightX,
                  float topRightY, float bottomRightX, float bottomRightY, float bottomLeftX,
                  float bottomLeftY, float angle, float centerX, float centerY, float scaleX, float scaleY,
                  const TCornerColors& colors, bool mirrorY, bool mirrorX, int32_t patternIndex,
                  int32_t blendMode);

// The same for a texel rectangle of the picture (tiles ignored).
void DrawRegionCore(TOmegaRenderer& renderer, const TQuadSource& source, int32_t srcLeft, int32_t srcTop,
                    int32_t srcRight, int32_t srcBottom, float x, float y, float angle, float centerX,
                    float centerY, float scaleX, float scaleY, uint32_t color, bool mirrorY, bool mirrorX,
                    int32_t blendMode);

}  // namespace engine
