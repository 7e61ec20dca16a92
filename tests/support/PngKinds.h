#pragma once
// Small PNG files of every kind the format allows, written by libpng with their pixels known, for
// checking that each decodes to the right 0xAARRGGBB values.

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct PngKind {
  std::string name;
  int colorType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  bool colorKey = false;  // a tRNS chunk (a key sample for grey and RGB, alphas for a palette)
};

struct PngSample {
  PngKind kind;
  std::vector<uint8_t> file;
  // What a correct decoder gives: samples scaled to 8 bits (1, 2 and 4-bit grey stretched to 0..255,
  // 16 bits cut to their high byte), alpha 0 where the tRNS key matches at full depth.
  platform::Image expected;
};

// Every colour type at every bit depth it allows, with and without tRNS, some interlaced.
const std::vector<PngKind>& AllPngKinds();
// Writes one picture of the kind (width x height); file stays empty if libpng refused.
PngSample MakePngSample(const PngKind& kind, int width = 11, int height = 7);

}  // namespace test_support
