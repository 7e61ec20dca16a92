#include "platform/SdlRenderer.h"

#include <SDL.h>

#include <array>

namespace platform {
namespace {

SDL_BlendFactor ToSdl(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::InvSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestColor: return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::InvDestColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    case BlendFactor::DestAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::InvDestAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
  }
  return SDL_BLENDFACTOR_ONE;
}

// The old device blended every channel, alpha included, with the same two factors.
SDL_BlendMode Compose(BlendState blend) {
  const SDL_BlendFactor src = ToSdl(blend.src);
  const SDL_BlendFactor dst = ToSdl(blend.dst);
  return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, src, dst, SDL_BLENDOPERATION_ADD);
}

SDL_Color ToSdlColor(uint32_t argb) {
  return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                   static_cast<Uint8>(argb >> 24)};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, int logicalWidth, int logicalHeight)
    : window_(window), renderer_(renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    name_ = info.name ? info.name : "sdl";
    if (info.max_texture_width > 0) maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
  }
  SDL_RenderSetLogicalSize(renderer_, logicalWidth, logicalHeight);
}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
}

TextureId SdlRenderer::CreateTexture(const Image& image) {
  if (image.Empty()) return 0;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (texture == nullptr) return 0;
  SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
  SDL_SetTextureScaleMode(texture, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const TextureId id = nextId_++;
  textures_[id] = texture;
  return id;
}

bool SdlRenderer::UpdateTexture(TextureId texture, const Image& image) {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return false;
  int w = 0, h = 0;
  SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
  if (w != image.width || h != image.height) return false;
  return SDL_UpdateTexture(it->second, nullptr, image.pixels.data(), image.width * 4) == 0;
}

void SdlRenderer::DestroyTexture(TextureId texture) {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return;
  SDL_DestroyTexture(it->second);
  textures_.erase(it);
}

void SdlRenderer::SetLinearFilter(bool linear) {
  if (linear == linear_) return;
  linear_ = linear;
  for (auto& [id, texture] : textures_) {
    SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
}

void SdlRenderer::Clear(uint32_t argb) {
  SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                         static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24));
  SDL_RenderClear(renderer_);
}

void SdlRenderer::DrawQuad(const Vertex (&corners)[4], TextureId texture, BlendState blend) {
  SDL_Texture* sdlTexture = nullptr;
  if (texture != 0) {
    auto it = textures_.find(texture);
    if (it != textures_.end()) sdlTexture = it->second;
  }
  // The old device put pixel centres on integer coordinates; OpenGL puts them on half-integers.
  // An edge through a pixel centre covers that pixel on the top and left sides only. OpenGL counts
  // rows from the window's bottom and so settles such ties the other way for rows: an edge on a
  // centre would lose its top row and gain one at the bottom. A shift a little short of half a
  // pixel on y keeps every horizontal edge just above the centre it sat on.
  constexpr float kPixelCentreShiftX = 0.5f;
  constexpr float kPixelCentreShiftY = 0.5f - 1.0f / 256;
  std::array<SDL_Vertex, 4> vertices{};
  for (int i = 0; i < 4; ++i) {
    vertices[i].position = SDL_FPoint{corners[i].x + kPixelCentreShiftX, corners[i].y + kPixelCentreShiftY};
    vertices[i].color = ToSdlColor(corners[i].color);
    vertices[i].tex_coord = SDL_FPoint{corners[i].u, corners[i].v};
  }
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  const SDL_BlendMode mode = Compose(blend);
  if (sdlTexture != nullptr) {
    if (SDL_SetTextureBlendMode(sdlTexture, mode) != 0) SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
  } else {
    if (SDL_SetRenderDrawBlendMode(renderer_, mode) != 0) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  SDL_RenderGeometry(renderer_, sdlTexture, vertices.data(), 4, kIndices, 6);
}

void SdlRenderer::Present() { SDL_RenderPresent(renderer_); }

bool SdlRenderer::SetFullScreen(bool fullScreen) {
  if (window_ == nullptr) return false;
  return SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool SdlRenderer::ReadPixels(Image& out) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  out.width = w;
  out.height = h;
  out.pixels.assign(static_cast<size_t>(w) * h, 0);
  // Screenshots come from windows of exactly the logical size, so the viewport is the whole output.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), w * 4) != 0) {
    return false;
  }
  for (auto& p : out.pixels) p |= 0xFF000000u;
  return true;
}

}  // namespace platform
