#pragma once
// Where the profile screens (first player, new player, player list, delete player) put their
// panel and name box, and the names' font and colour.

#include <cstdint>

namespace app::profile_layout {

constexpr int32_t kPanelX = 60;
constexpr int32_t kPanelY = 90;
constexpr int32_t kPanelZ = 20;
constexpr int32_t kNameFontSize = 28;
constexpr uint8_t kNameRed = 21, kNameGreen = 16, kNameBlue = 137;
constexpr int32_t kEditX = 200;
constexpr int32_t kEditY = 276;
constexpr int32_t kAddX = 330;
constexpr int32_t kAddY = 426;

}  // namespace app::profile_layout
