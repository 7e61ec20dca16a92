/*
 * Turns a mouse position into a whole step between Min and Max and draws the knob at that step,
 * both using the same pixel size per step.
 */
#include "engine/OmegaScrollBar.h"

#include "engine/OmegaImageList.h"

namespace engine {

namespace {
constexpr float kMiddle = 0.5f;
constexpr float kUnscaled = 1.0f;
constexpr float kUpright = 0.0f;
constexpr int32_t kKnobBlendMode = 0;
}  // namespace

// Rounds down: 105 pixels for 10 steps give 10, leaving 5 over.
int32_t TOmegaScrollBar::StepSize() const {
  const int32_t steps = Max - Min + 1;
  if (steps <= 0) return 0;
  return (Vertical ? Height : Width) / steps;
}

void TOmegaScrollBar::Click() {
  const int32_t step = StepSize();
  // Narrower than one pixel per step: no step can be told from the next.
  if (step == 0) return;
  if (Vertical) {
    // Max is at the top. With Top 0, Height 100, steps 0 to 9 and the mouse at 25, this gives 9 -
    // 2 = 7, drawn from y = 20.
    Position = Max - (GUI()->MouseY - Top) / step;
  } else {
    Position = Min + (GUI()->MouseX - Left) / step;
  }
  if (Position < Min) Position = Min;
  // Pixels left over by the rounding would otherwise count as a step past the end.
  if (Position > Max) Position = Max;
}

void TOmegaScrollBar::Draw() {
  DrawStretched(kStateNormal);
  const TWidgetState& knob = States[kStateOverlay];
  if (knob.Image == nullptr) return;
  const int32_t step = StepSize();
  const uint32_t c = knob.Color;
  if (Vertical) {
    knob.Image->DrawRegion(TRect{0, 0, Width, step}, Left, Top + Height - (Position - Min + 1) * step,
                           kUpright, kMiddle, kMiddle, kUnscaled, kUnscaled, RedOf(c), GreenOf(c), BlueOf(c),
                           AlphaOf(c), false, false, kKnobBlendMode);
  } else {
    knob.Image->DrawRegion(TRect{0, 0, step, Height}, Left + (Position - Min) * step, Top, kUpright, kMiddle,
                           kMiddle, kUnscaled, kUnscaled, RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c), false,
                           false, kKnobBlendMode);
  }
}

}  // namespace engine
