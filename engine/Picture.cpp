#include "engine/Picture.h"

#include "platform/ImageCodec.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {
// PNG files begin with these bytes; anything else that decodes is a bitmap.
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};

bool IsPng(const uint8_t* data, size_t size) {
  if (size < sizeof(kPngSignature)) return false;
  for (size_t i = 0; i < sizeof(kPngSignature); ++i) {
    if (data[i] != kPngSignature[i]) return false;
  }
  return true;
}
}  // namespace

bool TPicture::LoadFromData(const uint8_t* data, size_t size) {
  Clear();
  platform::Image decoded;
  if (!platform::DecodeImage(data, size, decoded) || decoded.Empty()) return false;
  width_ = decoded.width;
  height_ = decoded.height;
  image_ = std::move(decoded);
  className_ = IsPng(data, size) ? kPngClass : kBitmapClass;
  encoded_.assign(data, data + size);
  return true;
}

bool TPicture::LoadEncoded(const uint8_t* data, size_t size) {
  Clear();
  int width = 0;
  int height = 0;
  if (!platform::CheckImage(data, size, width, height) || width <= 0 || height <= 0) return false;
  width_ = width;
  height_ = height;
  className_ = IsPng(data, size) ? kPngClass : kBitmapClass;
  encoded_.assign(data, data + size);
  return true;
}

bool TPicture::LoadFromFile(const std::string& path) {
  Clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadEncoded(bytes.data(), bytes.size());
}

void TPicture::SetGraphic(platform::Image image) {
  Clear();
  if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height) return;
  width_ = image.width;
  height_ = image.height;
  image_ = std::move(image);
  className_ = kBitmapClass;
}

void TPicture::Clear() {
  image_ = platform::Image();
  className_.clear();
  encoded_.clear();
  encoded_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
}

bool TPicture::DropPixels() {
  if (!Reloadable()) return false;
  image_ = platform::Image();
  return true;
}

bool TPicture::RestorePixels() {
  if (HasPixels()) return true;
  if (!Reloadable()) return false;
  platform::Image decoded;
  if (!platform::DecodeImage(encoded_.data(), encoded_.size(), decoded) || decoded.width != width_ ||
      decoded.height != height_) {
    return false;
  }
  image_ = std::move(decoded);
  return true;
}

}  // namespace engine
