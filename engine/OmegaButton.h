#pragma once
// A clickable picture with an optional caption. The game's buttons carry their text in the picture
// and leave the caption empty.

#include "engine/OmegaGUIComponent.h"

#include <cstdint>
#include <string>

namespace engine {

class TOmegaButton : public TOmegaGUIComponent {
 public:
  // Caption: the widget number; text colour opaque white.
  explicit TOmegaButton(TOmegaGUIList& list);

  // Fires OnClick.
  void Click() override;
  // OnKeyPress, then Enter or Space pressed (key down, not a character) clicks the button.
  void KeyPress(bool isChar, int32_t& key, TShiftState shift) override;
  // Picture, the state-3 overlay when ShowOverlay, then the caption.
  void Draw() override;

  std::string Caption;
  // Centred caption; otherwise it starts a quarter of the width in.
  bool CenterCaption = true;
  int32_t CaptionOffsetY = 0;
  int32_t CaptionOffsetX = 0;
};

}  // namespace engine
