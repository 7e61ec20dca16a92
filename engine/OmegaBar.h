#pragma once
// A value bar between Min and Max: its state-3 picture is filled up to Position. A click sets the
// position only while Tracking.

#include "engine/OmegaGUIComponent.h"

#include <cstdint>

namespace engine {

class TOmegaBar : public TOmegaGUIComponent {
 public:
  static constexpr int32_t kDefaultMax = 100;

  explicit TOmegaBar(TOmegaGUIList& list);

  // While Tracking: Position from the mouse, clamped to Min..Max. OnClick is not fired.
  void Click() override;
  // Picture, the filled part of the state-3 picture, and the value when ShowValue.
  void Draw() override;

  // Filled from the bottom up instead of left to right.
  bool Vertical = false;
  int32_t Position = 0;
  int32_t Min = 0;
  int32_t Max = kDefaultMax;
  bool ShowValue = true;
  bool Tracking = false;
};

}  // namespace engine
