/*
 * Turns a mouse position into a value between Min and Max, and that value back into a filled
 * length in pixels. Click only changes Position, which the next Draw reads. Draw paints the base
 * widget first, then the filled part of the overlay picture, then the number on top.
 */
#include "engine/OmegaBar.h"

#include "engine/OmegaBitmapFont.h"
#include "engine/OmegaImageList.h"

#include <cmath>
#include <string>

namespace engine {

namespace {
constexpr float kMiddle = 0.5f;
constexpr float kUnscaled = 1.0f;
constexpr float kUpright = 0.0f;
constexpr int32_t kValueBlendMode = 0;
// The value is centred as if it had three digits, so it does not wander as it changes.
constexpr char kValueWidthSample[] = "100";
}  // namespace

TOmegaBar::TOmegaBar(TOmegaGUIList& list) : TOmegaGUIComponent(list) {}

void TOmegaBar::Click() {
  if (!Tracking) return;
  const int32_t steps = Max - Min + 1;
  const int32_t extent = Vertical ? Height : Width;
  // No steps or no size: there is no position under the mouse.
  if (steps <= 0 || extent == 0) return;
  // Both ends count as steps: 0..100 on a width of 202 gives 101 steps of 2 pixels, so the mouse
  // 50 pixels in sets 25. At the right edge 202 / 2 gives 101, which the clamp brings back to 100.
  const double stepSize = static_cast<double>(extent) / steps;
  if (Vertical) {
    Position = static_cast<int32_t>(std::trunc(Max - (GUI()->MouseY - Top) / stepSize));
  } else {
    Position = TOmegaGUI::Round((GUI()->MouseX - Left) / stepSize + Min);
  }
  if (Position < Min) Position = Min;
  if (Position > Max) Position = Max;
}

void TOmegaBar::Draw() {
  TOmegaGUIComponent::Draw();
  const TWidgetState& fillState = States[kStateOverlay];
  // An empty range has no fill to compute.
  if (Position == 0 || fillState.Image == nullptr || Max == Min) return;
  const uint32_t c = fillState.Color;
  if (Vertical) {
    // Multiplying first keeps the integer division from dropping the share: 25 of 0..100 at height
    // 200 fills 50, so the picture from 150 to 200 is drawn 150 below Top.
    const int32_t fill = (Position - Min) * Height / (Max - Min);
    fillState.Image->DrawRegion(TRect{0, Height - fill, Width, Height}, Left, Top + Height - fill, kUpright,
                                kMiddle, kMiddle, kUnscaled, kUnscaled, RedOf(c), GreenOf(c), BlueOf(c),
                                AlphaOf(c), false, false, kValueBlendMode);
  } else {
    const int32_t fill = (Position - Min) * Width / (Max - Min);
    fillState.Image->DrawRegion(TRect{0, 0, fill, Height}, Left, Top, kUpright, kMiddle, kMiddle, kUnscaled,
                                kUnscaled, RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c), false, false,
                                kValueBlendMode);
  }
  if (ShowValue && Font != nullptr) {
    const int32_t x = Left + (Width - Font->TextWidth(kValueWidthSample)) / 2;
    // TextHeight ignores its text, so a space will do.
    const int32_t y = Top + Height / 2 - Font->TextHeight(" ") / 2;
    Font->TextOut(x, y, std::to_string(Position), kValueBlendMode);
  }
}

}  // namespace engine
