/*
 * Paints the inherited picture, then the overlay, then the caption, so text ends up on top. The
 * caption's place is worked out from the font on each draw, so changing text, size or scale needs
 * no further call. Keyboard activation goes through the same Click as the mouse.
 */
#include "engine/OmegaButton.h"

#include "engine/OmegaBitmapFont.h"
#include "engine/OmegaGUIList.h"
#include "engine/OmegaImageList.h"
#include "platform/Backend.h"

namespace engine {

namespace {
constexpr float kMiddle = 0.5f;
constexpr float kUnscaled = 1.0f;
constexpr float kUpright = 0.0f;
constexpr int32_t kCaptionBlendMode = 0;
// Without centring, the caption starts this fraction of the width in.
constexpr int32_t kCaptionIndentDivisor = 4;
}  // namespace

TOmegaButton::TOmegaButton(TOmegaGUIList& list) : TOmegaGUIComponent(list), Caption(std::to_string(ID)) {
  TextColor = OpaqueWhite;
}

void TOmegaButton::Click() {
  TOmegaGUIComponent::Click();
}

void TOmegaButton::KeyPress(bool isChar, int32_t& key, TShiftState shift) {
  TOmegaGUI* gui = GUI();
  const int32_t id = ID;
  TOmegaGUIComponent::KeyPress(isChar, key, shift);
  // The inherited call can run a handler that frees this button, so the GUI and ID are copied
  // beforehand and no member is touched until this check passes.
  if (!Exists(gui, id, this)) return;
  // Key downs alone count, so the character event for the same keystroke cannot click again.
  if (!isChar && (key == platform::vk::kReturn || key == platform::vk::kSpace)) Click();
}

void TOmegaButton::Draw() {
  TOmegaGUIComponent::Draw();
  TWidgetState& overlay = States[kStateOverlay];
  if (ShowOverlay && overlay.Image != nullptr) {
    overlay.Image->DrawTinted(Left, Top, kUpright, kMiddle, kMiddle, kUnscaled, kUnscaled, overlay.Color,
                              MirrorY, MirrorX, overlay.Pattern, overlay.BlendMode);
    if (overlay.Animated) Animate(kStateOverlay);
  }
  if (Font == nullptr) return;
  const int32_t h = Font->TextHeight(" ");
  // Ties round to even and halves truncate: Height 40, h 15 and scale 1.5 give 20 - 22 / 2 = 9
  // below Top.
  const int32_t y =
      Top + CaptionOffsetY + Height / 2 - TOmegaGUI::Round(h * static_cast<double>(TextScaleY)) / 2;
  int32_t x;
  if (CenterCaption) {
    x = Left + CaptionOffsetX + Width / 2 -
        TOmegaGUI::Round(Font->TextWidth(Caption) * static_cast<double>(TextScaleX)) / 2;
  } else {
    x = Left + CaptionOffsetX + Width / kCaptionIndentDivisor;
  }
  Font->TextOutEx(x, y, kUpright, TextScaleX, TextScaleY, TextColor, Caption, kCaptionBlendMode);
}

}  // namespace engine
