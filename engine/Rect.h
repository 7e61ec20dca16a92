#pragma once
// An integer rectangle as the game's pictures and widgets use it: Right and Bottom are exclusive.

#include <cstdint>

namespace engine {

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

}  // namespace engine
