#pragma once
// The drawing device: textures and one textured quad per call, like the old immediate-mode devices.

#include "platform/Types.h"

#include <string>

namespace platform {

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Creates a texture holding picture. Texture coordinates of the quads drawn with it are fractions
  // of a grid of gridWidth x gridHeight texels (at least the picture's size) whose top-left corner
  // holds the picture, so callers may keep sizing their coordinates to a padded, power-of-two
  // texture while the renderer stores only the picture. Reads past the picture's right and bottom
  // edges repeat that edge. Returns 0 on failure.
  virtual TextureId CreateTexture(const Image& picture, int gridWidth, int gridHeight) = 0;
  // The same with coordinates that are fractions of the picture itself.
  TextureId CreateTexture(const Image& picture) {
    return CreateTexture(picture, picture.width, picture.height);
  }
  // Replaces the texels of an existing texture of the same size.
  virtual bool UpdateTexture(TextureId texture, const Image& image) = 0;
  virtual void DestroyTexture(TextureId texture) = 0;
  virtual int MaxTextureSize() const = 0;

  // Linear (true) or point (false) filtering for textures drawn from now on.
  virtual void SetLinearFilter(bool linear) = 0;
  virtual void Clear(uint32_t argb) = 0;
  // Draws corners top-left, top-right, bottom-right, bottom-left as two triangles.
  // texture 0 draws the vertex colours alone.
  virtual void DrawQuad(const Vertex (&corners)[4], TextureId texture, BlendState blend) = 0;
  // Shows the finished picture.
  virtual void Present() = 0;

  // Window versus desktop full screen (letterboxed, picture scaled). Returns false when refused.
  virtual bool SetFullScreen(bool fullScreen) = 0;
  // Whether Present waits for the display's vertical retrace (a picture that is late for it may go
  // out at once). False when the display cannot pace presents: then they go out at once, as with
  // sync off, and the frame timer alone paces them.
  virtual bool SetVerticalSync(bool sync) = 0;

  // Reads the picture drawn since the last Clear (before Present). False when unsupported.
  virtual bool ReadPixels(Image& out) = 0;

  // Name of the device behind it, for reports ("opengl", "recording", ...).
  virtual std::string Name() const = 0;
};

}  // namespace platform
