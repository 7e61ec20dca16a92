/*
 * Helpers for screen tests: one pins the shared libraries already loaded, and two turn a picture
 * into the bytes of an image file. The BMP is put together here byte by byte, while the PNG goes
 * through the platform's own writer and a temporary file.
 */
#include "tests/support/ScreenFixture.h"

#include "platform/ImageCodec.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <link.h>
#include <string>
#include <unistd.h>

namespace test_support {

namespace {
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBytesPerPixel = 3;
}  // namespace

void KeepLoadedLibrariesResident() {
  // Names first, dlopen after: the loader's list is locked while it is walked.
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        // The main program is reported with an empty name and is passed over. Returning 0 carries
        // the walk on.
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
          static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
        return 0;
      },
      &names);
  for (const std::string& name : names) {
    // RTLD_NOLOAD: only what is already there; RTLD_NODELETE: never unloaded from now on.
    if (void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
  }
}

std::vector<uint8_t> EncodeBmp(const platform::Image& image) {
  // BMP rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes, stored as 12.
  const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * kBytesPerPixel + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(image.height);
  std::vector<uint8_t> out;
  auto u16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  // Low half first, as BMP numbers are little-endian.
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out.push_back('B');
  out.push_back('M');
  u32(kFileHeaderSize + kInfoHeaderSize + pixelBytes);
  u32(0);
  u32(kFileHeaderSize + kInfoHeaderSize);
  u32(kInfoHeaderSize);
  u32(static_cast<uint32_t>(image.width));
  u32(static_cast<uint32_t>(image.height));
  u16(1);
  u16(kBytesPerPixel * 8);
  u32(0);
  u32(pixelBytes);
  u32(0);
  u32(0);
  u32(0);
  u32(0);
  // A positive height in the header means the bottom row comes first.
  for (int y = image.height - 1; y >= 0; --y) {
    uint32_t written = 0;
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      // Bytes go out as blue, green, red.
      out.push_back(static_cast<uint8_t>(p));
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p >> 16));
      written += kBytesPerPixel;
    }
    for (; written < rowBytes; ++written) out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> EncodePng(const platform::Image& image) {
  static int counter = 0;
  const auto path = std::filesystem::temp_directory_path() /
                    ("kartova_png_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + ".png");
  std::vector<uint8_t> bytes;
  if (platform::SavePng(image, path.string())) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Runs whether or not saving worked, and a file that is not there is no error.
  std::error_code error;
  std::filesystem::remove(path, error);
  return bytes;
}

}  // namespace test_support
