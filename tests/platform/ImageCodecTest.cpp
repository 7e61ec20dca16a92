/*
 * Checks PNG decoding from memory, from a file, and as a size check that keeps no picture. Each
 * generated sample brings its file bytes together with the picture expected from them, so results
 * are compared pixel by pixel. The second test damages a good sample in several ways and expects
 * decoding and checking to refuse every variant with an error text.
 */
#include "tests/support/PngKinds.h"

#include "platform/ImageCodec.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The first pixel that differs, or empty when both pictures are the same.
std::string FirstDifference(const platform::Image& got, const platform::Image& want) {
  // The sizes must match before the loops run, since they use the wanted width and height to read
  // both pictures.
  if (got.width != want.width || got.height != want.height) {
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height);
  }
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      if (got.At(x, y) != want.At(x, y)) {
        // The longest text, with two 11-character numbers and two 8-digit pixels, is 58
        // characters, so it fits.
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, not %08X", x, y, got.At(x, y),
                      want.At(x, y));
        return text;
      }
    }
  }
  return {};
}

TEST(ImageCodec, EveryPngKindDecodesToItsPixels) {
  // The process ID in the name keeps test runs going on at the same time out of each other's
  // files.
  const auto folder = std::filesystem::temp_directory_path() / ("kartova_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (const test_support::PngKind& kind : test_support::AllPngKinds()) {
    SCOPED_TRACE(kind.name);
    const test_support::PngSample sample = test_support::MakePngSample(kind);
    ASSERT_FALSE(sample.file.empty());
    platform::Image fromMemory;
    std::string error;
    ASSERT_TRUE(platform::DecodeImage(sample.file.data(), sample.file.size(), fromMemory, &error)) << error;
    EXPECT_EQ(FirstDifference(fromMemory, sample.expected), "");
    // Checked without keeping the picture: the same size.
    int width = 0, height = 0;
    ASSERT_TRUE(platform::CheckImage(sample.file.data(), sample.file.size(), width, height, &error)) << error;
    EXPECT_EQ(width, sample.expected.width);
    EXPECT_EQ(height, sample.expected.height);

    const auto path = folder / (kind.name + ".png");
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before LoadImageFile opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(sample.file.data()),
               static_cast<std::streamsize>(sample.file.size()));
    platform::Image fromFile;
    ASSERT_TRUE(platform::LoadImageFile(path.string(), fromFile, &error)) << error;
    EXPECT_EQ(FirstDifference(fromFile, sample.expected), "");
  }
  std::filesystem::remove_all(folder);
}

TEST(ImageCodec, DamagedOrOversizedPngIsRefusedWithAReason) {
  const test_support::PngSample sample = test_support::MakePngSample(test_support::AllPngKinds().front());
  // Keeps the offsets below in range: the header edits reach byte 32, and the cuts use 40 and size
  // - 20.
  ASSERT_GT(sample.file.size(), 60u);
  std::vector<std::vector<uint8_t>> damaged;
  // Cut inside the signature, the header and the compressed pixels.
  for (size_t keep : {size_t{5}, size_t{20}, size_t{40}, sample.file.size() - 20}) {
    damaged.emplace_back(sample.file.begin(), sample.file.begin() + static_cast<std::ptrdiff_t>(keep));
  }
  // A header claiming 100000 x 100000 pixels (its checksum mended so that only the size is wrong).
  std::vector<uint8_t> huge = sample.file;
  // Width starts at byte 16 and height at byte 20, both big-endian: 0x000186A0 is 100000.
  for (int i : {16, 20}) {
    huge[i] = 0x00;
    huge[i + 1] = 0x01;
    huge[i + 2] = 0x86;
    huge[i + 3] = 0xA0;
  }
  uint32_t crc = 0xFFFFFFFFu;
  // The PNG checksum covers the chunk's type and its 13 data bytes, bytes 12 to 28, but not the
  // length field before them.
  for (int i = 12; i < 29; ++i) {
    crc ^= huge[i];
    // The mask 0 - (crc & 1) is all ones for a set low bit and zero otherwise, so the polynomial
    // is applied only when a one is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  // Stored with the high byte first, in bytes 29 to 32, right after the header data.
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  damaged.push_back(huge);
  // One byte of the compressed pixels changed (their checksum then fails).
  std::vector<uint8_t> flipped = sample.file;
  flipped[sample.file.size() - 20] ^= 0x5A;
  damaged.push_back(flipped);

  // In failure messages, cases 0 to 3 are the cuts, 4 is the huge header and 5 the changed byte.
  for (size_t i = 0; i < damaged.size(); ++i) {
    platform::Image image;
    std::string error;
    EXPECT_FALSE(platform::DecodeImage(damaged[i].data(), damaged[i].size(), image, &error)) << "case " << i;
    EXPECT_FALSE(error.empty()) << "case " << i;
    // Checking without keeping the picture refuses the same files.
    int width = 0, height = 0;
    // A separate string, so that the text left by DecodeImage cannot pass for one from CheckImage.
    std::string checkError;
    EXPECT_FALSE(platform::CheckImage(damaged[i].data(), damaged[i].size(), width, height, &checkError))
        << "case " << i;
    EXPECT_FALSE(checkError.empty()) << "case " << i;
  }
}

}  // namespace
