#pragma once
// A one-line text box: takes characters while it has the focus (a click gives it the focus), moves
// its caret with the cursor keys, and accepts only characters its font can draw.

#include "engine/OmegaGUIComponent.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class TOmegaEdit : public TOmegaGUIComponent {
 public:
  static constexpr int32_t kDefaultTextOffsetX = 5;

  // Letter-case rules of CaseMode. Upper and lower case are A-Z / a-z plus the code page bytes
  // 0xC4, 0xD1, 0xD6, 0xDC / 0xE4, 0xF1, 0xF6, 0xFC.
  enum : uint8_t {
    cmAny = 0,
    cmUpperOnly = 1,   // refuse anything but upper-case letters
    cmLowerOnly = 2,   // refuse anything but lower-case letters
    cmDigitsOnly = 3,  // refuse anything but 0-9
    cmToUpper = 4,     // turn lower-case letters into upper case
    cmToLower = 5,     // turn upper-case letters into lower case
  };

  explicit TOmegaEdit(TOmegaGUIList& list);

  // Fires OnClick, then takes the focus.
  void Click() override;
  // OnKeyPress, then (unless ReadOnly) the editing keys: End, Home, Left, Right, Delete as key
  // downs; Backspace, Enter and text as characters.
  void KeyPress(bool isChar, int32_t& key, TShiftState shift) override;
  // Picture, text, caret (when focused and ShowCaret), then the state-3 overlay when ShowOverlay or
  // focused.
  void Draw() override;

  // Gives this edit the GUI's focus / takes the focus away from whatever has it.
  void Focus();
  void Unfocus();
  int32_t TextLength() const { return static_cast<int32_t>(Text.size()); }

  // Most characters accepted; -1 = unlimited.
  int32_t MaxLength = -1;
  bool ReadOnly = false;
  uint8_t CaseMode = cmAny;
  // Code page 1251 bytes.
  std::string Text;
  // Characters before the caret. May lie past the end (the game keeps it at the length + 1 so that
  // typing always appends); editing keys treat such a caret as written below.
  int32_t Caret = 0;
  int32_t TextBlendMode = 0;
  // Text starts this far right of Left.
  int32_t TextOffsetX = kDefaultTextOffsetX;
  // Drawn at the caret; the game blinks it by changing the string.
  std::string CaretText = "_";
  bool ShowCaret = true;
  // A typed character (a sign, letter or digit, code 32 and up) that the box did not take: the
  // font cannot draw it, the case rule refuses it, or the box is full. The game answers with a
  // sound and a flash, so a refusal is never silent. The handler may free the edit.
  std::function<void(TOmegaEdit* sender, uint8_t character)> OnRefuse;

 private:
  void EditKey(int32_t key);
  void EditCharacter(int32_t key);
  bool Accepts(uint8_t character) const;
  void Refuse(uint8_t character);
};

}  // namespace engine
