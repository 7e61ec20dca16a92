/*
 * Converts colours that keep red in the low byte into the game's ARGB order, either looking a
 * system colour up in a fixed table first or passing values above 24 bits through as finished
 * ARGB.
 */
#include "engine/Color.h"

#include <array>

namespace engine {
namespace {

// The desktop's usual system colours, as 0x00BBGGRR, by index.
constexpr std::array<uint32_t, 31> kSystemColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

constexpr uint32_t kSystemColorFlag = 0x80000000u;

uint32_t SwapRedBlue(uint32_t bgr) {
  // Green stays where it is and the top byte is dropped: 0xCC6600 becomes 0x0066CC.
  return ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

}  // namespace

uint32_t ColorToARGB(int32_t color) {
  const auto value = static_cast<uint32_t>(color);
  if (value < 0x1000000u) return 0xFF000000u | SwapRedBlue(value);
  return value;
}

uint32_t SystemColorToARGB(int32_t color, uint8_t alpha) {
  auto value = static_cast<uint32_t>(color);
  if ((value & 0xFF000000u) == kSystemColorFlag) {
    const uint32_t index = value & 0xFFu;
    // An index of 31 or more lies past the table and gives black.
    value = index < kSystemColors.size() ? kSystemColors[index] : 0;
  }
  return (static_cast<uint32_t>(alpha) << 24) | SwapRedBlue(value & 0xFFFFFFu);
}

}  // namespace engine
