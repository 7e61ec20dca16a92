#pragma once
// Renderer over an OpenGL context of an SDL window (a real window, or the offscreen driver's for
// screenshots). A frame's quads are kept until it is shown or read, then drawn in batches, each
// trimmed to where its picture has content. A frame equal to the one on screen is not drawn again.
//
// Pictures are stored at their own size. Where the grid of a texture's coordinates is a padded
// power-of-two size, the texture is a rectangle texture addressed in texels: coordinates scaled by a
// power of two stay exact, so every sample lands where it would in the padded texture.

#include "platform/QuadFill.h"
#include "platform/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Window;

namespace platform {

class SdlRenderer final : public Renderer {
 public:
  // Sets the context attributes a window must be created with (call before SDL_CreateWindow; the
  // window needs SDL_WINDOW_OPENGL).
  static void PrepareWindowAttributes();
  // Makes the context and draws into it at logicalWidth x logicalHeight back-buffer pixels, scaled
  // and centred in the window. Null, with error set, when the context cannot be made or lacks an
  // entry point.
  // Takes over the context, not the window.
  static std::unique_ptr<SdlRenderer> Create(SDL_Window* window, int logicalWidth, int logicalHeight,
                                             std::string& error);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  using Renderer::CreateTexture;
  TextureId CreateTexture(const Image& picture, int gridWidth, int gridHeight) override;
  bool UpdateTexture(TextureId texture, const Image& image) override;
  void DestroyTexture(TextureId texture) override;
  int MaxTextureSize() const override { return maxTextureSize_; }
  void SetLinearFilter(bool linear) override;
  void Clear(uint32_t argb) override;
  void DrawQuad(const Vertex (&corners)[4], TextureId texture, BlendState blend) override;
  void Present() override;
  bool SetFullScreen(bool fullScreen) override;
  bool SetVerticalSync(bool sync) override;
  bool ReadPixels(Image& out) override;
  std::string Name() const override { return "opengl"; }

  // The window lost its picture (uncovered, resized, shown again): the next frame is drawn even
  // when it is unchanged.
  void Invalidate() { shown_.valid = false; }
  // A position in window coordinates, in back-buffer pixels.
  void WindowToBackBuffer(int windowX, int windowY, int& x, int& y) const;

  struct Statistics {
    uint64_t framesDrawn = 0;
    uint64_t framesUnchanged = 0;  // presented without drawing: equal to the picture on screen
    int64_t pixelsAsked = 0;       // pixels the quads of drawn frames cover
    int64_t pixelsFilled = 0;      // of those, the pixels filled after trimming
  };
  const Statistics& Stats() const { return stats_; }
  // Count the pixels of every drawn quad into Stats (costs a pass over each quad's rows).
  void SetCountPixels(bool count) { countPixels_ = count; }
  // Off: every quad is drawn whole, as it was given (for comparisons and measurements).
  void SetTrimming(bool trim) { trim_ = trim; }
  // Off: a trimmed quad is drawn in one part, its bounding clip (for comparisons and measurements).
  void SetTrimmingInParts(bool inParts) { trimInParts_ = inParts; }
  // Off: quads are drawn by the fixed-function stage, as where the driver has no fragment programs
  // (for comparisons). Returns whether programs draw now.
  bool SetFragmentPrograms(bool on);
  // Whether pictures get textures of their own size inside a larger grid (else padded ones).
  bool RectangleTextures() const { return maxRectangleSize_ > 0; }

 private:
  struct Gl;
  struct GlVertex;
  struct TextureRecord {
    uint32_t name = 0;
    uint32_t target = 0;
    int width = 0;
    int height = 0;
    int gridWidth = 0;
    int gridHeight = 0;
    bool texelCoordinates = false;  // rectangle texture: coordinates in texels
    TextureContent content;
  };
  struct FrameQuad {
    Vertex corners[4];
    TextureId texture = 0;
    BlendState blend;
    bool operator==(const FrameQuad& other) const;
  };
  struct Frame {
    bool cleared = false;
    uint32_t clearColor = 0;
    std::vector<FrameQuad> quads;
    bool valid = false;  // for shown_: the window holds this picture
  };
  struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    float scale = 1;
  };

  SdlRenderer(SDL_Window* window, void* context, std::unique_ptr<Gl> gl, int logicalWidth, int logicalHeight);
  void Initialise();
  // Makes the context current (another renderer's may be: tests keep two).
  void Use();
  Viewport CurrentViewport() const;
  void DrawFrame();
  bool SameAsShown() const;

  SDL_Window* window_;
  void* context_;
  std::unique_ptr<Gl> gl_;
  int logicalWidth_;
  int logicalHeight_;
  int maxTextureSize_ = 2048;
  int maxRectangleSize_ = 0;  // 0: no rectangle textures
  bool linear_ = false;
  // The fragment programs (all 0 where the driver has none: then the fixed-function stage draws,
  // with the texture target enabled there, 0 while untextured quads are drawn).
  uint32_t programs_[3] = {};
  bool programsOn_ = false;
  uint32_t enabledTarget_ = 0;
  std::unordered_map<TextureId, TextureRecord> textures_;
  TextureId nextId_ = 1;
  Frame frame_;
  // Whether the frame's clear is drawn, and how many of its quads (a screenshot draws a frame
  // before it is presented).
  bool frameDrawn_ = false;
  size_t drawnQuads_ = 0;
  Frame shown_;
  Statistics stats_;
  bool countPixels_ = false;
  bool trim_ = true;
  bool trimInParts_ = true;
  // Vertices of the batch being gathered (kept to reuse its memory).
  std::vector<GlVertex> batch_;
};

}  // namespace platform
