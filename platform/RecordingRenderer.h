#pragma once
// A renderer that remembers what was drawn: every quad of the current and the last presented frame
// with its texture, corners, colours, texture coordinates and blend factors. It can pass everything
// on to a real renderer (the offscreen OpenGL one) when pictures are wanted: every frame, or only
// the frames whose picture is read, replayed from what was recorded.

#include "platform/Renderer.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

struct RecordedQuad {
  Vertex corners[4];
  TextureId texture = 0;
  BlendState blend;
};

class RecordingRenderer final : public Renderer {
 public:
  // When an inner renderer draws.
  enum class Rasterise {
    EveryFrame,  // each call is passed on as it comes
    FramesRead,  // textures are made there at once; a frame is drawn there only when ReadPixels asks
  };

  // inner may be null: then nothing is rasterised and ReadPixels fails.
  explicit RecordingRenderer(Renderer* inner = nullptr, Rasterise rasterise = Rasterise::EveryFrame);

  using Renderer::CreateTexture;
  TextureId CreateTexture(const Image& picture, int gridWidth, int gridHeight) override;
  bool UpdateTexture(TextureId texture, const Image& image) override;
  void DestroyTexture(TextureId texture) override;
  int MaxTextureSize() const override;
  void SetLinearFilter(bool linear) override;
  void Clear(uint32_t argb) override;
  void DrawQuad(const Vertex (&corners)[4], TextureId texture, BlendState blend) override;
  void Present() override;
  bool SetFullScreen(bool fullScreen) override;
  bool SetVerticalSync(bool sync) override;
  bool ReadPixels(Image& out) override;
  std::string Name() const override { return "recording"; }

  // Keep a copy of every texture's texels (tests that look at what was uploaded).
  void SetKeepTexturePixels(bool keep) { keepPixels_ = keep; }
  const Image* TextureImage(TextureId texture) const;
  // The picture's size, and the grid its texture coordinates are fractions of.
  bool TextureSize(TextureId texture, int& width, int& height) const;
  bool TextureGrid(TextureId texture, int& gridWidth, int& gridHeight) const;
  size_t TextureCount() const { return textures_.size(); }

  const std::vector<RecordedQuad>& CurrentFrame() const { return current_; }
  const std::vector<RecordedQuad>& LastFrame() const { return last_; }
  uint32_t LastClearColor() const { return lastClear_; }
  uint64_t PresentCount() const { return presents_; }
  // A picture is being drawn: cleared or drawn into since the last present.
  bool FrameOpen() const { return frameOpen_; }
  uint64_t TotalQuads() const { return totalQuads_; }
  bool LinearFilter() const { return linear_; }
  bool FullScreen() const { return fullScreen_; }
  bool VerticalSync() const { return verticalSync_; }

  // Called after every Present (the headless backend takes screenshots here).
  std::function<void()> onPresent;
  // Called just before the inner renderer presents, while the frame can still be read.
  std::function<void()> beforePresent;

 private:
  struct TextureInfo {
    int width = 0;
    int height = 0;
    int gridWidth = 0;
    int gridHeight = 0;
    TextureId inner = 0;
    Image pixels;
  };
  TextureId InnerTexture(TextureId texture) const;
  bool Replaying() const { return inner_ != nullptr && rasterise_ == Rasterise::FramesRead; }

  Renderer* inner_;
  Rasterise rasterise_;
  // For replays: the quads since the last clear (a frame that does not clear draws over the ones
  // before it), and inner textures destroyed meanwhile, which those quads may still draw.
  std::vector<RecordedQuad> sinceClear_;
  bool clearedOnce_ = false;
  std::vector<TextureId> retiredInner_;
  std::unordered_map<TextureId, TextureInfo> textures_;
  TextureId nextId_ = 1;
  std::vector<RecordedQuad> current_;
  std::vector<RecordedQuad> last_;
  uint32_t lastClear_ = 0;
  uint64_t presents_ = 0;
  bool frameOpen_ = false;
  uint64_t totalQuads_ = 0;
  bool keepPixels_ = false;
  bool linear_ = false;
  bool fullScreen_ = false;
  bool verticalSync_ = false;
};

}  // namespace platform
