/*
 * Records quads under this class's own texture ids and, when there is an inner renderer, draws
 * them there too, at once or on demand. current_ collects a frame with the caller's ids and
 * Present moves it to last_. In replay mode a second list, sinceClear_, holds the same quads with
 * inner ids; it outlives Present and is emptied by Clear. Inner textures that those quads may name
 * are parked in retiredInner_ until that same Clear.
 */
#include "platform/RecordingRenderer.h"

namespace platform {

namespace {
constexpr int kRecordingMaxTextureSize = 8192;
}

RecordingRenderer::RecordingRenderer(Renderer* inner, Rasterise rasterise)
    : inner_(inner), rasterise_(rasterise) {}

// Returns 0 for an empty picture, a grid smaller than the picture, or a refusal by the inner
// renderer. Ids come from a counter that does not go back, so a quad recorded with a destroyed
// texture cannot be mistaken for one using a newer texture.
TextureId RecordingRenderer::CreateTexture(const Image& picture, int gridWidth, int gridHeight) {
  if (picture.Empty() || gridWidth < picture.width || gridHeight < picture.height) return 0;
  TextureInfo info;
  info.width = picture.width;
  info.height = picture.height;
  info.gridWidth = gridWidth;
  info.gridHeight = gridHeight;
  if (inner_ != nullptr) {
    info.inner = inner_->CreateTexture(picture, gridWidth, gridHeight);
    if (info.inner == 0) return 0;
  }
  // Checked at upload: a texture made while keeping is off has no texels to show until an update
  // with it on.
  if (keepPixels_) info.pixels = picture;
  const TextureId id = nextId_++;
  textures_.emplace(id, std::move(info));
  return id;
}

bool RecordingRenderer::UpdateTexture(TextureId texture, const Image& image) {
  auto it = textures_.find(texture);
  if (it == textures_.end() || it->second.width != image.width || it->second.height != image.height)
    return false;
  if (keepPixels_) it->second.pixels = image;
  if (Replaying()) {
    // Quads recorded before keep the old texels: the new ones go into a texture of their own.
    const TextureId updated = inner_->CreateTexture(image, it->second.gridWidth, it->second.gridHeight);
    if (updated == 0) return false;
    // sinceClear_ may still name the old inner texture, so it is parked here and destroyed at the
    // next Clear.
    retiredInner_.push_back(it->second.inner);
    it->second.inner = updated;
    return true;
  }
  if (inner_ != nullptr) return inner_->UpdateTexture(it->second.inner, image);
  return true;
}

void RecordingRenderer::DestroyTexture(TextureId texture) {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return;
  if (Replaying()) {
    retiredInner_.push_back(it->second.inner);
  } else if (inner_ != nullptr) {
    inner_->DestroyTexture(it->second.inner);
  }
  textures_.erase(it);
}

TextureId RecordingRenderer::InnerTexture(TextureId texture) const {
  if (texture == 0) return 0;
  auto it = textures_.find(texture);
  // An unknown id becomes 0, which draws the vertex colours alone.
  return it != textures_.end() ? it->second.inner : 0;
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
  frameOpen_ = true;
  if (Replaying()) {
    clearedOnce_ = true;
    sinceClear_.clear();
    // Safe to destroy at this point because sinceClear_ has just been emptied; current_ and last_
    // hold outer ids.
    for (TextureId texture : retiredInner_) inner_->DestroyTexture(texture);
    retiredInner_.clear();
  } else if (inner_ != nullptr) {
    inner_->Clear(argb);
  }
}

void RecordingRenderer::DrawQuad(const Vertex (&corners)[4], TextureId texture, BlendState blend) {
  RecordedQuad quad;
  for (int i = 0; i < 4; ++i) quad.corners[i] = corners[i];
  quad.texture = texture;
  quad.blend = blend;
  current_.push_back(quad);
  frameOpen_ = true;
  ++totalQuads_;
  if (Replaying()) {
    // Inner ids now: a texture destroyed before the replay keeps its inner one until the next clear.
    quad.texture = InnerTexture(texture);
    sinceClear_.push_back(quad);
  } else if (inner_ != nullptr) {
    inner_->DrawQuad(corners, InnerTexture(texture), blend);
  }
}

void RecordingRenderer::Present() {
  // Here the frame is still in current_; by the time onPresent runs it is in last_ and current_ is
  // empty.
  if (beforePresent) beforePresent();
  last_.swap(current_);
  current_.clear();
  frameOpen_ = false;
  ++presents_;
  if (inner_ != nullptr && !Replaying()) inner_->Present();
  if (onPresent) onPresent();
}

bool RecordingRenderer::SetFullScreen(bool fullScreen) {
  fullScreen_ = fullScreen;
  return true;
}

bool RecordingRenderer::SetVerticalSync(bool sync) {
  verticalSync_ = sync;
  // The offscreen renderer has no display to wait for: asking it would only fail.
  return true;
}

bool RecordingRenderer::ReadPixels(Image& out) {
  if (inner_ == nullptr) return false;
  if (Replaying()) {
    // Before any clear the picture is what an untouched back buffer shows: black.
    inner_->Clear(clearedOnce_ ? lastClear_ : 0);
    // The list is not consumed, so reading twice draws the same picture. After Clear, quad A,
    // Present and quad B, this draws A and then B, although current_ holds just B.
    for (const RecordedQuad& quad : sinceClear_) inner_->DrawQuad(quad.corners, quad.texture, quad.blend);
  }
  return inner_->ReadPixels(out);
}

const Image* RecordingRenderer::TextureImage(TextureId texture) const {
  auto it = textures_.find(texture);
  if (it == textures_.end() || it->second.pixels.Empty()) return nullptr;
  // Points into the table's entry: an update changes the image behind it, and destroying the
  // texture ends its life.
  return &it->second.pixels;
}

bool RecordingRenderer::TextureSize(TextureId texture, int& width, int& height) const {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return false;
  width = it->second.width;
  height = it->second.height;
  return true;
}

bool RecordingRenderer::TextureGrid(TextureId texture, int& gridWidth, int& gridHeight) const {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return false;
  gridWidth = it->second.gridWidth;
  gridHeight = it->second.gridHeight;
  return true;
}

}  // namespace platform
