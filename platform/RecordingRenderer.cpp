#include "platform/RecordingRenderer.h"

namespace platform {

namespace {
constexpr int kRecordingMaxTextureSize = 8192;
}

RecordingRenderer::RecordingRenderer(Renderer* inner) : inner_(inner) {}

TextureId RecordingRenderer::CreateTexture(const Image& image) {
  if (image.Empty()) return 0;
  TextureInfo info;
  info.width = image.width;
  info.height = image.height;
  if (inner_ != nullptr) {
    info.inner = inner_->CreateTexture(image);
    if (info.inner == 0) return 0;
  }
  if (keepPixels_) info.pixels = image;
  const TextureId id = nextId_++;
  textures_.emplace(id, std::move(info));
  return id;
}

bool RecordingRenderer::UpdateTexture(TextureId texture, const Image& image) {
  auto it = textures_.find(texture);
  if (it == textures_.end() || it->second.width != image.width || it->second.height != image.height) return false;
  if (keepPixels_) it->second.pixels = image;
  if (inner_ != nullptr) return inner_->UpdateTexture(it->second.inner, image);
  return true;
}

void RecordingRenderer::DestroyTexture(TextureId texture) {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return;
  if (inner_ != nullptr) inner_->DestroyTexture(it->second.inner);
  textures_.erase(it);
}

int RecordingRenderer::MaxTextureSize() const {
  return inner_ != nullptr ? inner_->MaxTextureSize() : kRecordingMaxTextureSize;
}

void RecordingRenderer::SetLinearFilter(bool linear) {
  linear_ = linear;
  if (inner_ != nullptr) inner_->SetLinearFilter(linear);
}

void RecordingRenderer::Clear(uint32_t argb) {
  lastClear_ = argb;
  current_.clear();
  if (inner_ != nullptr) inner_->Clear(argb);
}

void RecordingRenderer::DrawQuad(const Vertex (&corners)[4], TextureId texture, BlendState blend) {
  RecordedQuad quad;
  for (int i = 0; i < 4; ++i) quad.corners[i] = corners[i];
  quad.texture = texture;
  quad.blend = blend;
  current_.push_back(quad);
  ++totalQuads_;
  if (inner_ != nullptr) {
    TextureId innerTexture = 0;
    if (texture != 0) {
      auto it = textures_.find(texture);
      if (it != textures_.end()) innerTexture = it->second.inner;
    }
    inner_->DrawQuad(corners, innerTexture, blend);
  }
}

void RecordingRenderer::Present() {
  if (beforePresent) beforePresent();
  last_.swap(current_);
  current_.clear();
  ++presents_;
  if (inner_ != nullptr) inner_->Present();
  if (onPresent) onPresent();
}

bool RecordingRenderer::SetFullScreen(bool fullScreen) {
  fullScreen_ = fullScreen;
  return true;
}

bool RecordingRenderer::ReadPixels(Image& out) { return inner_ != nullptr && inner_->ReadPixels(out); }

const Image* RecordingRenderer::TextureImage(TextureId texture) const {
  auto it = textures_.find(texture);
  if (it == textures_.end() || it->second.pixels.Empty()) return nullptr;
  return &it->second.pixels;
}

bool RecordingRenderer::TextureSize(TextureId texture, int& width, int& height) const {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return false;
  width = it->second.width;
  height = it->second.height;
  return true;
}

}  // namespace platform
