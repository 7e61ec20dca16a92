#pragma once
// Colour values: the game's colours are 32-bit ARGB with alpha in the top byte; picture colours
// of the component library are 0x00BBGGRR, or system colours from 0x80000000 up.

#include <cstdint>

namespace engine {

constexpr uint32_t OpaqueBlack = 0xFF000000u;
constexpr uint32_t OpaqueWhite = 0xFFFFFFFFu;

// A * 2^24 + R * 2^16 + G * 2^8 + B (each component's low byte).
constexpr uint32_t MakeColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

// 0x00BBGGRR below 0x1000000 becomes opaque 0xFFRRGGBB; larger values pass unchanged (so -1 gives
// opaque white).
uint32_t ColorToARGB(int32_t color);
// Resolves a system colour (0x80000000 + index) to its RGB value, then swaps red and blue into
// 0x00RRGGBB and puts alpha on top.
uint32_t SystemColorToARGB(int32_t color, uint8_t alpha);

constexpr uint8_t AlphaOf(uint32_t argb) {
  return static_cast<uint8_t>(argb >> 24);
}
constexpr uint8_t RedOf(uint32_t argb) {
  return static_cast<uint8_t>(argb >> 16);
}
constexpr uint8_t GreenOf(uint32_t argb) {
  return static_cast<uint8_t>(argb >> 8);
}
constexpr uint8_t BlueOf(uint32_t argb) {
  return static_cast<uint8_t>(argb);
}

}  // namespace engine
