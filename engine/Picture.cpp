#include "engine/Picture.h"

#include "platform/FileIo.h"
#include "platform/ImageCodec.h"

#include <bit>
#include <cstring>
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

// A 64-bit checksum that any change of the bytes is all but sure to alter: each 8-byte word (the tail
// padded with zeros) is mixed in by a multiply and a rotation, the length first, and the result is
// spread over all bits at the end.
uint64_t Checksum(const uint8_t* data, size_t size) {
  constexpr uint64_t kWordFactor = 0xC2B2AE3D27D4EB4Full;
  constexpr uint64_t kStateFactor = 0x9E3779B97F4A7C15ull;
  constexpr int kRotation = 31;
  auto mix = [](uint64_t state, uint64_t word) {
    return std::rotl(state ^ (word * kWordFactor), kRotation) * kStateFactor;
  };
  uint64_t state = mix(0, size);
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= size; at += sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, data + at, sizeof word);
    state = mix(state, word);
  }
  if (at < size) {
    uint64_t tail = 0;
    std::memcpy(&tail, data + at, size - at);
    state = mix(state, tail);
  }
  state ^= state >> 33;
  state *= 0xFF51AFD7ED558CCDull;
  state ^= state >> 33;
  state *= 0xC4CEB9FE1A85EC53ull;
  return state ^ (state >> 33);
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

bool TPicture::CheckEncoded(const uint8_t* data, size_t size) {
  Clear();
  int width = 0;
  int height = 0;
  if (!platform::CheckImage(data, size, width, height) || width <= 0 || height <= 0) return false;
  width_ = width;
  height_ = height;
  className_ = IsPng(data, size) ? kPngClass : kBitmapClass;
  return true;
}

bool TPicture::LoadEncoded(const uint8_t* data, size_t size) {
  if (!CheckEncoded(data, size)) return false;
  encoded_.assign(data, data + size);
  return true;
}

bool TPicture::LoadEncodedAt(std::shared_ptr<const platform::OpenedFile> file, uint64_t offset,
                             const uint8_t* data, size_t size) {
  if (file == nullptr || !CheckEncoded(data, size)) return false;
  source_ = TFileSource{std::move(file), offset, size, Checksum(data, size)};
  return true;
}

bool TPicture::LoadFromFile(const std::string& path) {
  Clear();
  // A regular file only, read without blocking and within a bound: whatever is planted under the
  // name (a pipe, a giant) costs nothing.
  std::string bytes;
  if (platform::ReadFileBounded(path, kMaxPictureFileBytes, bytes) != platform::ReadStatus::Read)
    return false;
  return LoadEncoded(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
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
  source_ = TFileSource();
  width_ = 0;
  height_ = 0;
}

bool TPicture::DropPixels() {
  if (!Reloadable()) return false;
  image_ = platform::Image();
  return true;
}

bool TPicture::RestorePixels(std::string* fileError) {
  if (HasPixels()) return true;
  if (!Reloadable()) return false;
  std::vector<uint8_t> read;
  if (encoded_.empty()) {
    std::string error;
    if (!source_.file->ReadRange(source_.offset, source_.size, read, &error)) {
      if (fileError != nullptr) *fileError = source_.file->Path() + ": " + error;
      return false;
    }
    if (Checksum(read.data(), read.size()) != source_.checksum) {
      if (fileError != nullptr) *fileError = source_.file->Path() + ": it has changed since it was loaded";
      return false;
    }
  }
  const std::vector<uint8_t>& bytes = encoded_.empty() ? read : encoded_;
  platform::Image decoded;
  if (!platform::DecodeImage(bytes.data(), bytes.size(), decoded) || decoded.width != width_ ||
      decoded.height != height_) {
    return false;
  }
  image_ = std::move(decoded);
  return true;
}

}  // namespace engine
