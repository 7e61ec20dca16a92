/*
 * Builds PNG files together with the pixels a decoder should produce from them. MakePngSample
 * draws one set of full-depth samples and uses it twice: packed into rows for libpng to encode,
 * and converted by plain arithmetic into the expected picture. The expectation therefore never
 * passes through libpng. Samples come from a fixed hash and palettes from fixed formulas, so a
 * given kind and size gives the same picture on each run. AllPngKinds supplies the list of kinds
 * to run through.
 */
#include "tests/support/PngKinds.h"

#include <algorithm>
#include <csetjmp>
#include <png.h>

namespace test_support {
namespace {

constexpr int kMaxPaletteEntries = 200;  // an 8-bit palette need not be full

// Samples stored per pixel. A palette pixel counts as one, because the file holds its index and
// not its colour.
int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;  // grey, palette
  }
}

// A scattered sample of the given depth, so that neighbouring pixels and channels differ.
uint32_t Sample(int x, int y, int channel, int depth) {
  // Keeps the low bits that fit the depth: depth 2 gives mask 3, so samples run from 0 to 3.
  const uint32_t mask = depth == 16 ? 0xFFFFu : (1u << depth) - 1;
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(channel + 1) * 83492791u;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h & mask;
}

// Scales a sample to 0..255. Below 8 bits the maximum is 1, 3 or 15, each of which divides 255, so
// the result is exact: a 2-bit 2 becomes 2 * 255 / 3 = 170. At 16 bits the low byte is dropped, so
// 0x1234 becomes 0x12.
uint8_t To8Bits(uint32_t sample, int depth) {
  if (depth == 16) return static_cast<uint8_t>(sample >> 8);
  if (depth == 8) return static_cast<uint8_t>(sample);
  return static_cast<uint8_t>(sample * 255 / ((1u << depth) - 1));
}

png_color PaletteEntry(int i) {
  return png_color{static_cast<png_byte>(i * 53 + 7), static_cast<png_byte>(i * 101 + 31),
                   static_cast<png_byte>(i * 197 + 90)};
}

// Entry 0 is fully transparent and entry 1 about half, so even a two-entry palette covers both
// cases. Later alphas wrap at 256: entry 4 gives 268, stored as 12.
uint8_t PaletteAlpha(int i) {
  if (i == 0) return 0;
  if (i == 1) return 128;
  return static_cast<uint8_t>(i * 67);
}

struct Written {
  std::vector<uint8_t>* out;
};

// libpng hands back the pointer given to png_set_write_fn, which is the Written in Encode's frame.
// Chunks arrive in file order and are appended.
void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* written = static_cast<Written*>(png_get_io_ptr(png));
  written->out->insert(written->out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Only plain data lives in this frame, so libpng's longjmp on an error skips no destructor.
bool Encode(const PngKind& kind, int width, int height, png_bytepp rows, const png_color* palette,
            int paletteSize, const png_byte* trnsAlpha, int trnsCount, const png_color_16* trnsColor,
            std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in any call below jumps back here, and setjmp then returns non-zero. The
  // cleanup also covers a failed info struct, whose pointer is null.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  Written written{out};
  png_set_write_fn(png, &written, WriteToVector, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kind.bitDepth,
               kind.colorType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (kind.colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, paletteSize);
  if (kind.colorKey) {
    // libpng uses the alphas for a palette image and the colour for grey or RGB, so both are
    // passed. This has to precede png_write_info, which writes the chunks that come before the
    // image data.
    png_set_tRNS(png, info, trnsAlpha, trnsCount, const_cast<png_color_16*>(trnsColor));
  }
  png_write_info(png, info);
  png_write_image(png, rows);  // runs the interlace passes itself
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

const std::vector<PngKind>& AllPngKinds() {
  static const std::vector<PngKind> kinds = [] {
    std::vector<PngKind> list;
    // Builds the name from the settings: base rgb, depth 8, with key and interlacing, gives
    // "rgb8_trns_interlaced".
    const auto add = [&list](const std::string& base, int type, int depth, bool key, bool interlaced) {
      std::string name = base + std::to_string(depth);
      if (key) name += "_trns";
      if (interlaced) name += "_interlaced";
      list.push_back(PngKind{name, type, depth, interlaced, key});
    };
    for (int depth : {1, 2, 4, 8, 16}) {
      add("grey", PNG_COLOR_TYPE_GRAY, depth, false, false);
      add("grey", PNG_COLOR_TYPE_GRAY, depth, true, false);
    }
    add("grey", PNG_COLOR_TYPE_GRAY, 1, false, true);
    add("grey", PNG_COLOR_TYPE_GRAY, 16, true, true);
    for (int depth : {8, 16}) {
      add("greyalpha", PNG_COLOR_TYPE_GRAY_ALPHA, depth, false, false);
      add("rgb", PNG_COLOR_TYPE_RGB, depth, false, false);
      add("rgb", PNG_COLOR_TYPE_RGB, depth, true, false);
      add("rgba", PNG_COLOR_TYPE_RGB_ALPHA, depth, false, false);
    }
    add("greyalpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, true);
    add("rgb", PNG_COLOR_TYPE_RGB, 8, true, true);
    add("rgba", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true);
    for (int depth : {1, 2, 4, 8}) {
      add("palette", PNG_COLOR_TYPE_PALETTE, depth, false, false);
      add("palette", PNG_COLOR_TYPE_PALETTE, depth, true, false);
    }
    add("palette", PNG_COLOR_TYPE_PALETTE, 4, true, true);
    return list;
  }();
  return kinds;
}

// Needs a width of at least 3 and a height of at least 1, because pixels (1, 0) and (2, 0) are
// overwritten without a bounds check.
PngSample MakePngSample(const PngKind& kind, int width, int height) {
  PngSample sample;
  sample.kind = kind;
  const int depth = kind.bitDepth;
  const int channels = Channels(kind.colorType);
  const bool palette = kind.colorType == PNG_COLOR_TYPE_PALETTE;
  // Depth 4 gives 16 entries; depth 8 would give 256 and is held to 200.
  const int paletteSize = palette ? std::min(1 << depth, kMaxPaletteEntries) : 0;

  // Samples per pixel and channel at full depth. Pixel (1, 0) repeats the key of pixel (0, 0);
  // pixel (2, 0) misses it by the lowest bit of one channel (at 16 bits: the same high byte).
  std::vector<uint32_t> samples(static_cast<size_t>(width) * height * channels);
  const auto at = [&](int x, int y, int c) -> uint32_t& {
    return samples[(static_cast<size_t>(y) * width + x) * channels + c];
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        // The modulo keeps each index inside the palette, which matters at depth 8, where not
        // every byte value has an entry.
        at(x, y, c) =
            palette ? Sample(x, y, c, 8) % static_cast<uint32_t>(paletteSize) : Sample(x, y, c, depth);
      }
    }
  }
  for (int c = 0; c < channels; ++c) {
    at(1, 0, c) = at(0, 0, c);
    at(2, 0, c) = at(0, 0, c);
  }
  // Flipping the lowest bit cannot push a palette index out of range, because the palette sizes
  // (2, 4, 16 and 200) are all even.
  at(2, 0, channels - 1) ^= 1;

  std::vector<png_color> entries;
  for (int i = 0; i < paletteSize; ++i) entries.push_back(PaletteEntry(i));
  // A tRNS chunk shorter than the palette: the entries after it stay opaque.
  std::vector<png_byte> trnsAlpha;
  png_color_16 trnsColor{};
  if (kind.colorKey && palette) {
    // Covers half the palette plus one: 9 alphas for 16 entries. With two entries the count is 2,
    // so there both have an alpha.
    for (int i = 0; i < paletteSize / 2 + 1 && i < paletteSize; ++i) trnsAlpha.push_back(PaletteAlpha(i));
  } else if (kind.colorKey) {
    // libpng reads gray for grey images and red, green and blue for RGB. Red is filled in for grey
    // too, since the key test further down compares against it.
    trnsColor.gray = static_cast<png_uint_16>(at(0, 0, 0));
    trnsColor.red = static_cast<png_uint_16>(at(0, 0, 0));
    if (channels >= 3) {
      trnsColor.green = static_cast<png_uint_16>(at(0, 0, 1));
      trnsColor.blue = static_cast<png_uint_16>(at(0, 0, 2));
    }
  }

  // Rows in the file's packing: sub-byte samples from the high bit down, 16 bits big-endian.
  const size_t rowBytes = (static_cast<size_t>(width) * channels * depth + 7) / 8;
  std::vector<png_byte> pixels(rowBytes * height, 0);
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) {
    png_bytep row = pixels.data() + rowBytes * y;
    rows[y] = row;
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const uint32_t v = at(x, y, c);
        const size_t index = static_cast<size_t>(x) * channels + c;
        if (depth == 16) {
          row[index * 2] = static_cast<png_byte>(v >> 8);
          row[index * 2 + 1] = static_cast<png_byte>(v);
        } else if (depth == 8) {
          row[index] = static_cast<png_byte>(v);
        } else {
          const size_t bit = index * depth;
          // The shift puts the sample below those already in the byte. At depth 2, sample 1 starts
          // at bit 2 and moves left by 8 - 2 - 2 = 4. The OR relies on the buffer starting at
          // zero.
          row[bit / 8] |= static_cast<png_byte>(v << (8 - depth - bit % 8));
        }
      }
    }
  }

  sample.expected.width = width;
  sample.expected.height = height;
  sample.expected.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t r = 0, g = 0, b = 0, a = 255;
      if (palette) {
        const auto i = static_cast<int>(at(x, y, 0));
        r = entries[i].red;
        g = entries[i].green;
        b = entries[i].blue;
        // Entries past the end of the tRNS list keep the default alpha of 255.
        if (i < static_cast<int>(trnsAlpha.size())) a = trnsAlpha[i];
      } else {
        const bool colour = channels >= 3;
        r = To8Bits(at(x, y, 0), depth);
        g = colour ? To8Bits(at(x, y, 1), depth) : r;
        b = colour ? To8Bits(at(x, y, 2), depth) : r;
        if (channels == 2 || channels == 4) a = To8Bits(at(x, y, channels - 1), depth);
        if (kind.colorKey) {
          // Compares the full-depth samples, not the 8-bit ones. At 16 bits, pixel (2, 0) looks
          // the same as the key after scaling but must stay opaque.
          const bool keyed = at(x, y, 0) == trnsColor.red &&
                             (!colour || (at(x, y, 1) == trnsColor.green && at(x, y, 2) == trnsColor.blue));
          if (keyed) a = 0;
        }
      }
      sample.expected.At(x, y) = a << 24 | r << 16 | g << 8 | b;
    }
  }

  if (!Encode(kind, width, height, rows.data(), entries.data(), paletteSize, trnsAlpha.data(),
              static_cast<int>(trnsAlpha.size()), &trnsColor, &sample.file)) {
    // Encode may have appended part of a file before it failed; an empty file is the sign of
    // failure.
    sample.file.clear();
  }
  return sample;
}

}  // namespace test_support
