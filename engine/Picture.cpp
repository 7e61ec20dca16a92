#include "engine/Picture.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/ImageCodec.h"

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
  image_ = std::move(decoded);
  className_ = IsPng(data, size) ? kPngClass : kBitmapClass;
  return true;
}

bool TPicture::LoadFromFile(const std::string& path) {
  Clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadFromData(bytes.data(), bytes.size());
}

void TPicture::SetGraphic(platform::Image image) {
  Clear();
  if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height) return;
  image_ = std::move(image);
  className_ = kBitmapClass;
}

void TPicture::Clear() {
  image_ = platform::Image();
  className_.clear();
}

}  // namespace engine
