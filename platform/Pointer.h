#pragma once
// Pointer positions reach the game inside the window: a drag past its edge, the bars around a
// scaled picture or a scripted event far outside would otherwise give coordinates that sprite and
// tile arithmetic could overflow on.

#include <algorithm>

namespace platform {

inline void ClampPointerToWindow(int& x, int& y, int width, int height) {
  x = std::clamp(x, 0, std::max(width - 1, 0));
  y = std::clamp(y, 0, std::max(height - 1, 0));
}

}  // namespace platform
