// What every screen is built from: its page of buttons, its edit box, its panel pictures, the
// keyboard over its buttons, and the hiding of all that while the exit question covers it.

#include "app/Screen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaEdit.h"
#include "engine/OmegaGUIList.h"

#include <vector>

namespace app {

namespace {
constexpr int kNormalTile = 0;
constexpr int kHoverTile = 1;
constexpr int kGreyedTile = 2;
// The caret shows for 31 frames and hides for 32.
constexpr int32_t kCaretHideEvery = 31;
constexpr int32_t kCaretCycle = 63;
constexpr char kCaretShown[] = "_";
// A refused character flashes the box: two pulses of this tint, kEditFlashPulse frames each.
constexpr int32_t kEditFlashPulse = 6;
constexpr int32_t kEditFlashFrames = kEditFlashPulse * 3;
constexpr uint32_t kEditFlashColor = 0xFFFF9A8Au;
}  // namespace

void TScreen::Cover() {
  coveredFocus_ = Form.OmegaGUI1->Focus;
  if (Page != nullptr) {
    Page->Visible = false;
    Page->Enabled = false;
  }
  Form.OmegaGUI1->Focus = -1;
}

void TScreen::Uncover() {
  if (Page != nullptr) {
    Page->Visible = true;
    Page->Enabled = true;
  }
  Form.OmegaGUI1->Focus = coveredFocus_;
}

void TScreen::NewPage() {
  Page = Form.OmegaGUI1->NewList("GUI2");
  Page->BringToFront();
  PageButtons.fill(nullptr);
  PageButtonCount = 0;
  EditBox = nullptr;
  LevelBar = nullptr;
}

void TScreen::FreePage() {
  Form.OmegaGUI1->FreeList(Page);
  Page = nullptr;
  PageButtons.fill(nullptr);
  PageButtonCount = 0;
  EditBox = nullptr;
  LevelBar = nullptr;
}

engine::TOmegaButton* TScreen::AddPageButton(engine::TOmegaImageList& images, const char* imageName,
                                             int32_t x, int32_t y, std::function<void()> action) {
  if (Page == nullptr || PageButtonCount >= kPageButtonSlots) return nullptr;
  engine::TImageListItem* image = images.ImageList().Find(imageName);
  auto* button = Page->Create<engine::TOmegaButton>();
  button->Caption.clear();
  button->Name = std::to_string(PageButtonCount);
  button->TextColor = engine::OpaqueBlack;
  if (image != nullptr) {
    button->SetWidth(image->TileWidth());
    button->SetHeight(image->TileHeight());
  }
  button->SetLeft(x);
  button->SetTop(y);
  // The action may free the page (and this button with it): nothing of the button is used after.
  button->OnClick = [action = std::move(action)](engine::TOmegaGUIComponent*) { action(); };
  button->SetStateImage(engine::TOmegaGUIComponent::kStateNormal, image);
  button->SetStatePattern(engine::TOmegaGUIComponent::kStateNormal, kNormalTile);
  button->SetStateImage(engine::TOmegaGUIComponent::kStateHover, image);
  button->SetStatePattern(engine::TOmegaGUIComponent::kStateHover, kHoverTile);
  PageButtons[PageButtonCount++] = button;
  return button;
}

void TScreen::SetButtonAvailable(engine::TOmegaButton* button, bool available) {
  if (button == nullptr) return;
  button->Visible = available;
  button->Enabled = available;
}

void TScreen::DrawGreyedButtons() {
  for (engine::TOmegaButton* button : PageButtons) {
    if (button == nullptr || button->Visible) continue;
    if (engine::TImageListItem* image = button->StateImage(engine::TOmegaGUIComponent::kStateNormal)) {
      image->Draw(button->Left, button->Top, kGreyedTile);
    }
  }
}

engine::TOmegaEdit* TScreen::AddEditBox(const char* imageName, int32_t x, int32_t y) {
  constexpr int32_t kMaxLength = 12;
  constexpr int32_t kTextOffsetX = 3;
  engine::TImageListItem* image = Form.OmegaImageList1->ImageList().Find(imageName);
  EditBox = Page->Create<engine::TOmegaEdit>();
  EditBox->SetStateImage(engine::TOmegaGUIComponent::kStateNormal, image);
  EditBox->SetStatePattern(engine::TOmegaGUIComponent::kStateNormal, kNormalTile);
  EditBox->Name = imageName;
  if (image != nullptr) {
    EditBox->SetWidth(image->TileWidth());
    EditBox->SetHeight(image->TileHeight());
  }
  EditBox->SetLeft(x);
  EditBox->SetTop(y);
  EditBox->MaxLength = kMaxLength;
  EditBox->TextOffsetX = kTextOffsetX;
  EditBox->CaretText = ".";
  EditBox->OnRefuse = [this](engine::TOmegaEdit*, uint8_t) { RefuseCharacter(); };
  // Clicked, the box takes the typing.
  EditBox->OnClick = [this](engine::TOmegaGUIComponent*) { Form.EditActive = true; };
  EditFlashFrames = 0;
  return EditBox;
}

TMenuScreen* TScreen::MakeMenuPicture(double x, double y, int32_t z, const char* imageName,
                                      const char* spriteName, int32_t alpha) {
  return Form.OmegaSprite1->Make<TMenuScreen>(Form.OmegaImageList1->ImageList(), x, y, z, imageName,
                                              spriteName, alpha, true);
}

TGameMenuScreen* TScreen::MakeGamePicture(const char* imageName, const char* spriteName) {
  constexpr double kX = 60;
  constexpr double kY = 90;
  constexpr int32_t kZ = 2000;
  return Form.OmegaSprite1->Make<TGameMenuScreen>(Form.GameImageList->ImageList(), kX, kY, kZ, imageName,
                                                  spriteName, kOpaque, true);
}

void TScreen::KillMenuPicture() {
  if (MenuPicture != nullptr) MenuPicture->Kill();
  MenuPicture = nullptr;
}

void TScreen::KillGamePicture() {
  if (GamePicture != nullptr) GamePicture->Kill();
  GamePicture = nullptr;
}

void TScreen::DrawInGameScene() {
  Form.OmegaScreen1->Clear(0, 0, 0, 0);
  Form.OmegaScreen1->BeginScene();
  Form.OmegaSprite1->DrawAll();
  if (engine::TImageListItem* shade = Form.GameImageList->ImageList().Find("undermenu")) {
    shade->DrawEx(0, 0, 0, 0, 0, 1, 1, kOpaque, kOpaque, kOpaque, kOpaque, false, 0, 0);
  }
  if (GamePicture != nullptr) GamePicture->Draw();
  Form.OmegaGUI1->Draw();
  if (Form.Cursor != nullptr) Form.Cursor->Update(0);
}

void TScreen::DrawInGameFrame() {
  DrawInGameScene();
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

bool TScreen::EscapeTo(uint8_t to) {
  if (!Form.KeysReleased[platform::vk::kEscape]) return false;
  Form.KeysReleased[platform::vk::kEscape] = false;
  Form.PlaySound("check2");
  Form.LeaveState(State());
  Form.EnterState(to);
  return true;
}

void TScreen::CaretBlink() {
  if (EditBox == nullptr) return;
  // Typing always appends.
  EditBox->Caret = EditBox->TextLength() + 1;
  const int32_t c = Form.CaretFrame;
  if (c % kCaretHideEvery == 0) {
    EditBox->CaretText.clear();
  } else if (c % kCaretCycle == 0) {
    EditBox->CaretText = kCaretShown;
    Form.CaretFrame = 0;
  }
  ++Form.CaretFrame;
}

void TScreen::RemoveLastEditCharacter() {
  if (EditBox != nullptr && !EditBox->Text.empty()) EditBox->Text.pop_back();
}

void TScreen::RefuseCharacter() {
  Form.PlaySound("refuse");
  EditFlashFrames = kEditFlashFrames;
}

void TScreen::StepEditFlash() {
  if (EditBox == nullptr) return;
  // Two short pulses of a warm tint over the box's picture.
  const bool tinted = EditFlashFrames > 0 && (EditFlashFrames - 1) / kEditFlashPulse % 2 == 0;
  EditBox->SetStateColor(engine::TOmegaGUIComponent::kStateNormal,
                         tinted ? kEditFlashColor : engine::OpaqueWhite);
  if (EditFlashFrames > 0) --EditFlashFrames;
}

engine::TOmegaGUIComponent* TScreen::Highlighted() const {
  if (Page == nullptr) return nullptr;
  for (const auto& widget : Page->Items()) {
    if (widget->ID == Form.OmegaGUI1->Hover)
      return widget->Visible && widget->Enabled ? widget.get() : nullptr;
  }
  return nullptr;
}

void TScreen::MoveHighlight(int step, bool includeEdit) {
  if (Page == nullptr) return;
  std::vector<engine::TOmegaGUIComponent*> choices;
  for (const auto& widget : Page->Items()) {
    if (!widget->Visible || !widget->Enabled) continue;
    const bool isButton = dynamic_cast<engine::TOmegaButton*>(widget.get()) != nullptr;
    const bool isEdit = widget.get() == EditBox && EditBox != nullptr;
    if (isButton || (includeEdit && isEdit)) choices.push_back(widget.get());
  }
  if (choices.empty()) return;
  const engine::TOmegaGUIComponent* current = Highlighted();
  const auto count = static_cast<int>(choices.size());
  int index = -1;
  for (int i = 0; i < count; ++i) {
    if (choices[static_cast<size_t>(i)] == current) index = i;
  }
  const int next = index < 0 ? (step > 0 ? 0 : count - 1) : ((index + step) % count + count) % count;
  engine::TOmegaGUIComponent* target = choices[static_cast<size_t>(next)];
  // A box reached with the keyboard takes the typing; leaving it with the keyboard gives it back,
  // so that Space presses buttons again.
  if (includeEdit && EditBox != nullptr) {
    if (target == EditBox) {
      EditBox->Focus();
      Form.EditActive = true;
    } else if (Form.OmegaGUI1->Focus == EditBox->ID) {
      EditBox->Unfocus();
    }
  }
  Form.OmegaGUI1->Hover = target->ID;
}

bool TScreen::PageKeys(engine::TOmegaGUIComponent* mainButton, bool upDown, bool includeEdit) {
  using namespace platform::vk;
  auto& released = Form.KeysReleased;
  auto take = [&released](int key) {
    if (!released[key]) return false;
    released[key] = false;
    return true;
  };
  if (take(kTab)) MoveHighlight(Form.KeysDown[kShift] ? -1 : 1, includeEdit);
  if (upDown) {
    if (take(kUp)) MoveHighlight(-1, includeEdit);
    if (take(kDown)) MoveHighlight(1, includeEdit);
  }
  auto usable = [](const engine::TOmegaGUIComponent* w) { return w != nullptr && w->Visible && w->Enabled; };
  engine::TOmegaGUIComponent* highlighted = Highlighted();
  const bool onButton = highlighted != nullptr && highlighted != EditBox;
  if (released[kReturn] && (onButton || usable(mainButton))) {
    released[kReturn] = false;
    // A copy of the handler runs: pressing may free the page and the button with it.
    (onButton ? highlighted : mainButton)->Click();
    return true;
  }
  const bool typing = EditBox != nullptr && Form.OmegaGUI1->Focus == EditBox->ID;
  if (take(kSpace) && onButton && !typing) {
    highlighted->Click();
    return true;
  }
  return false;
}

}  // namespace app
