#pragma once
// Small pictures and hand-made archive bytes for the archive reader, writer and tool tests.

#include "platform/ImageCodec.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace archive_fixtures {

// A bottom-up 24-bit BMP with a pattern that depends on seed.
inline std::vector<uint8_t> MakeBmp(int width, int height, uint8_t seed) {
  const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(height);
  const uint32_t fileSize = 14 + 40 + pixelBytes;
  std::vector<uint8_t> out;
  auto u16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out.push_back('B');
  out.push_back('M');
  u32(fileSize);
  u32(0);
  u32(14 + 40);
  u32(40);
  u32(static_cast<uint32_t>(width));
  u32(static_cast<uint32_t>(height));
  u16(1);
  u16(24);
  u32(0);
  u32(pixelBytes);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < rowBytes; ++x) out.push_back(static_cast<uint8_t>(seed + x * 7 + y * 13));
  }
  return out;
}

inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh, empty folder under the system's temporary folder.
inline std::filesystem::path MakeTempDir(const std::string& tag) {
  static int counter = 0;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("kartova_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A real PNG file made by the platform's encoder; empty if encoding failed.
inline std::vector<uint8_t> MakePng(int width, int height, uint32_t argb) {
  platform::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, argb);
  image.pixels[0] = 0xFF000000;
  const auto dir = MakeTempDir("png");
  const auto path = dir / "picture.png";
  std::vector<uint8_t> bytes;
  if (platform::SavePng(image, path.string())) bytes = ReadFileBytes(path);
  std::filesystem::remove_all(dir);
  return bytes;
}

// Builds archive bytes by hand, independent of the writer under test.
class StreamBuilder {
 public:
  std::vector<uint8_t> bytes;

  StreamBuilder& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  StreamBuilder& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
  StreamBuilder& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
  StreamBuilder& Raw(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  StreamBuilder& Raw(const std::vector<uint8_t>& v) {
    bytes.insert(bytes.end(), v.begin(), v.end());
    return *this;
  }
  StreamBuilder& Short(const std::string& s) { return U8(static_cast<uint8_t>(s.size())).Raw(s); }

  // Resource header (with a made-up name and size), "TPF0", optional flags prefix, class and
  // component name, and the "List" property's collection tag.
  StreamBuilder& Head(const std::vector<uint8_t>& flagsPrefix = {}) {
    U8(0xFF).U16(10).Raw(std::string("SOMENAME")).U8(0).U16(0x1030).U32(12345);
    Raw(std::string("TPF0")).Raw(flagsPrefix);
    return Short("TImageListCollectionComponent").Short("ImageListCollectionComponent1").Short("List").U8(14);
  }
  // Closes the collection, the wrapper's properties and the empty child list.
  StreamBuilder& Tail() { return U8(0).U8(0).U8(0); }

  StreamBuilder& Prop(const std::string& name) { return Short(name); }
  StreamBuilder& StrProp(const std::string& name, const std::string& value) {
    return Prop(name).U8(6).Short(value);
  }
  StreamBuilder& Int8Prop(const std::string& name, int8_t value) {
    return Prop(name).U8(2).U8(static_cast<uint8_t>(value));
  }
};

}  // namespace archive_fixtures
