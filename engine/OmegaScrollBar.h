#pragma once
// A slider of Max - Min + 1 equal steps: a click puts the knob (the state-3 picture) on the step
// under the mouse. The options screen's level bar. The rectangle needs at least one pixel per step.

#include "engine/OmegaBar.h"

#include <cstdint>

namespace engine {

class TOmegaScrollBar : public TOmegaBar {
 public:
  explicit TOmegaScrollBar(TOmegaGUIList& list) : TOmegaBar(list) {}

  // Position := the step under the mouse, clamped to Min..Max. OnClick is not fired.
  void Click() override;
  // Always the state-0 picture (no mouse-over states), then the knob on the current step.
  void Draw() override;

  // Pixels per step: Width (Height when Vertical) div (Max - Min + 1); 0 when there are no steps.
  int32_t StepSize() const;
};

}  // namespace engine
