#pragma once
// Renderer over SDL_Renderer (OpenGL in a window, or the offscreen driver for screenshots).

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace platform {

class SdlRenderer final : public Renderer {
 public:
  // Takes over neither the window nor the renderer; the backend owns both.
  SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, int logicalWidth, int logicalHeight);
  ~SdlRenderer() override;

  TextureId CreateTexture(const Image& image) override;
  bool UpdateTexture(TextureId texture, const Image& image) override;
  void DestroyTexture(TextureId texture) override;
  int MaxTextureSize() const override { return maxTextureSize_; }
  void SetLinearFilter(bool linear) override;
  void Clear(uint32_t argb) override;
  void DrawQuad(const Vertex (&corners)[4], TextureId texture, BlendState blend) override;
  void Present() override;
  bool SetFullScreen(bool fullScreen) override;
  bool ReadPixels(Image& out) override;
  std::string Name() const override { return name_; }

 private:
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unordered_map<TextureId, SDL_Texture*> textures_;
  TextureId nextId_ = 1;
  bool linear_ = false;
  int maxTextureSize_ = 2048;
  std::string name_;
};

}  // namespace platform
