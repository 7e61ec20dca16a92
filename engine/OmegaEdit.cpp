#include "engine/OmegaEdit.h"

#include "engine/OmegaBitmapFont.h"
#include "engine/OmegaGUIList.h"
#include "engine/OmegaImageList.h"
#include "platform/Backend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kMiddle = 0.5f;
constexpr float kUnscaled = 1.0f;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Letters change case by this much in the code page.
constexpr int kCaseDistance = 32;
constexpr int kMaxCharacter = 255;
// Codes below this are control characters (Tab, Esc): refused without a word.
constexpr int kFirstTypedCharacter = 32;

bool IsUpper(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || c == 0xC4 || c == 0xD1 || c == 0xD6 || c == 0xDC;
}
bool IsLower(uint8_t c) {
  return (c >= 'a' && c <= 'z') || c == 0xE4 || c == 0xF1 || c == 0xF6 || c == 0xFC;
}
bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
}  // namespace

TOmegaEdit::TOmegaEdit(TOmegaGUIList& list) : TOmegaGUIComponent(list) {}

void TOmegaEdit::Focus() {
  GUI()->Focus = ID;
}

void TOmegaEdit::Unfocus() {
  GUI()->Focus = -1;
}

void TOmegaEdit::Click() {
  TOmegaGUI* gui = GUI();
  const int32_t id = ID;
  TOmegaGUIComponent::Click();
  gui->Focus = id;  // a handler that freed the edit leaves a number that input ignores
}

void TOmegaEdit::KeyPress(bool isChar, int32_t& key, TShiftState shift) {
  TOmegaGUI* gui = GUI();
  const int32_t id = ID;
  TOmegaGUIComponent::KeyPress(isChar, key, shift);
  if (!Exists(gui, id, this) || ReadOnly) return;
  if (isChar) {
    EditCharacter(key);
  } else {
    EditKey(key);
  }
}

void TOmegaEdit::EditKey(int32_t key) {
  const int32_t length = TextLength();
  switch (key) {
    case platform::vk::kEnd:
      Caret = length;
      break;
    case platform::vk::kHome:
      Caret = 0;
      break;
    case platform::vk::kLeft:
      Caret = std::max(Caret, 1) - 1;
      break;
    case platform::vk::kRight:
      Caret = std::min(Caret + 1, length);
      break;
    case platform::vk::kDelete:
      // The character after the caret; a caret at or past the end has none.
      if (!Text.empty() && Caret >= 0 && Caret < length) Text.erase(static_cast<size_t>(Caret), 1);
      break;
    default:
      break;
  }
}

void TOmegaEdit::EditCharacter(int32_t key) {
  if (key == platform::vk::kBack) {
    if (Caret > 0) {
      // A caret past the end has no character before it: only the caret moves back. The game keeps
      // the caret there and removes the last character itself.
      if (Caret <= TextLength()) Text.erase(static_cast<size_t>(Caret - 1), 1);
      --Caret;
    }
    return;
  }
  if (key == platform::vk::kReturn) return;
  if (key < 0 || key > kMaxCharacter) return;
  auto c = static_cast<uint8_t>(key);
  if (MaxLength >= 0 && TextLength() >= MaxLength) {
    Refuse(c);
    return;
  }
  if (CaseMode == cmToUpper && IsLower(c)) c = static_cast<uint8_t>(c - kCaseDistance);
  if (CaseMode == cmToLower && IsUpper(c)) c = static_cast<uint8_t>(c + kCaseDistance);
  if (!Accepts(c)) {
    Refuse(c);
    return;
  }
  const auto at = static_cast<size_t>(std::clamp(Caret, 0, TextLength()));
  Text.insert(at, 1, static_cast<char>(c));
  ++Caret;
}

bool TOmegaEdit::Accepts(uint8_t c) const {
  if (CaseMode == cmUpperOnly && !IsUpper(c)) return false;
  if (CaseMode == cmLowerOnly && !IsLower(c)) return false;
  if (CaseMode == cmDigitsOnly && !IsDigit(c)) return false;
  // Only what the font can draw.
  return Font != nullptr && Font->Characters().find(static_cast<char>(c)) != std::string::npos;
}

void TOmegaEdit::Refuse(uint8_t character) {
  if (character < kFirstTypedCharacter || !OnRefuse) return;
  const auto handler = OnRefuse;  // the handler may free this edit
  handler(this, character);
}

void TOmegaEdit::Draw() {
  TOmegaGUIComponent::Draw();
  TOmegaGUI* gui = GUI();
  const bool focused = gui->Focus == ID;
  if (Font != nullptr) {
    const int32_t textHeight =
        static_cast<int32_t>(std::trunc(Font->CharHeight() * static_cast<double>(TextScaleY)));
    const int32_t y = Top + Height / 2 - textHeight / 2;
    const int32_t x = Left + TextOffsetX;
    if (TextRotation == 0) {
      if (Angle != 0) {
        Font->CenterX =
            static_cast<float>(static_cast<int32_t>(std::trunc(Width * static_cast<double>(TextScaleX))) / 2);
        Font->CenterY = static_cast<float>(
            static_cast<int32_t>(std::trunc(Height * static_cast<double>(TextScaleY))) / 2);
      }
      Font->TextOutEx(x, y, Angle, TextScaleX, TextScaleY, TextColor, Text, TextBlendMode);
    } else {
      // Each character on its own, turned about its own place.
      for (size_t k = 0; k < Text.size(); ++k) {
        const std::string_view character(&Text[k], 1);
        const int32_t cx = x + TOmegaGUI::Round(Font->TextWidth(character) * static_cast<double>(TextScaleX) *
                                                static_cast<double>(k));
        Font->TextOutEx(cx, y, TextRotation, TextScaleX, TextScaleY, TextColor, character, TextBlendMode);
      }
    }
    if (ShowCaret && focused) {
      const auto before = static_cast<size_t>(std::clamp(Caret, 0, TextLength()));
      const int32_t w = Font->TextWidth(std::string_view(Text).substr(0, before));
      if (Angle != 0) {
        // The caret follows the turned text line: w pixels along the angle from the text start.
        const double a = Angle * kRadiansPerDegree;
        const int32_t cx = TOmegaGUI::Round(std::cos(a) * w + x);
        const int32_t cy = Height / 2 + TOmegaGUI::Round(std::sin(a) * w) + Top - textHeight / 2;
        Font->TextOutEx(cx, cy, Angle, TextScaleX, TextScaleY, TextColor, CaretText, TextBlendMode);
      } else {
        const int32_t cx = x + TOmegaGUI::Round(w * static_cast<double>(TextScaleX));
        Font->TextOutEx(cx, y, TextRotation, TextScaleX, TextScaleY, TextColor, CaretText, TextBlendMode);
      }
    }
    Font->CenterX = 0;
    Font->CenterY = 0;
  }
  TWidgetState& overlay = States[kStateOverlay];
  if (overlay.Image != nullptr && (ShowOverlay || focused)) {
    overlay.Image->DrawTinted(Left, Top, Angle, kMiddle, kMiddle, kUnscaled, kUnscaled, overlay.Color,
                              MirrorY, MirrorX, overlay.Pattern, overlay.BlendMode);
    if (overlay.Animated) Animate(kStateOverlay);
  }
}

}  // namespace engine
