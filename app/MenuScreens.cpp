// What every menu screen is built from: its page of buttons, its panel picture, the background,
// the texts, the caret of the edit boxes and the pointer drawn last.

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaEdit.h"
#include "engine/OmegaGUIList.h"
#include "engine/OmegaScrollBar.h"
#include "world/Light.h"

namespace app {

namespace {
constexpr int kNormalTile = 0;
constexpr int kHoverTile = 1;
constexpr int kGreyedTile = 2;
// Ties to even (text and widget arithmetic); half a text's width is taken toward zero.
constexpr int32_t kHalf = 2;
// The caret shows for 31 frames and hides for 32.
constexpr int32_t kCaretHideEvery = 31;
constexpr int32_t kCaretCycle = 63;
constexpr char kCaretShown[] = "_";
constexpr char kEditFontFace[] = "Gungsuh";
// A refused character flashes the box: two pulses of this tint, kEditFlashPulse frames each.
constexpr int32_t kEditFlashPulse = 6;
constexpr int32_t kEditFlashFrames = kEditFlashPulse * 3;
constexpr uint32_t kEditFlashColor = 0xFFFF9A8Au;
constexpr int32_t kEditFontFlags = 0;

struct TLightPlace {
  double X;
  double Y;
};
constexpr std::array<TLightPlace, TForm1::kMenuLightCount> kLightPlaces = {{{376, 353}, {403, 370}}};
}  // namespace

void TForm1::NewPage() {
  Page = OmegaGUI1->NewList("GUI2");
  Page->BringToFront();
  PageButtons.fill(nullptr);
  PageButtonCount = 0;
  EditBox = nullptr;
  LevelBar = nullptr;
}

void TForm1::FreePage() {
  OmegaGUI1->FreeList(Page);
  Page = nullptr;
  PageButtons.fill(nullptr);
  PageButtonCount = 0;
  EditBox = nullptr;
  LevelBar = nullptr;
}

engine::TOmegaButton* TForm1::AddPageButton(engine::TOmegaImageList& images, const char* imageName, int32_t x,
                                            int32_t y, std::function<void()> action) {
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

void TForm1::SetButtonAvailable(engine::TOmegaButton* button, bool available) {
  if (button == nullptr) return;
  button->Visible = available;
  button->Enabled = available;
}

void TForm1::DrawGreyedButtons() {
  for (engine::TOmegaButton* button : PageButtons) {
    if (button == nullptr || button->Visible) continue;
    if (engine::TImageListItem* image = button->StateImage(engine::TOmegaGUIComponent::kStateNormal)) {
      image->Draw(button->Left, button->Top, kGreyedTile);
    }
  }
}

void TForm1::BuildEditFont(int32_t size, uint8_t red, uint8_t green, uint8_t blue) {
  OmegaBitmapFont1->BuildFromFont(kEditFontFace, engine::TOmegaBitmapFont::DefaultCharacters(), size,
                                  kEditFontFlags);
  OmegaBitmapFont1->SetRed(red);
  OmegaBitmapFont1->SetBlue(blue);
  OmegaBitmapFont1->SetGreen(green);
}

engine::TOmegaEdit* TForm1::AddEditBox(const char* imageName, int32_t x, int32_t y) {
  constexpr int32_t kMaxLength = 12;
  constexpr int32_t kTextOffsetX = 3;
  engine::TImageListItem* image = OmegaImageList1->ImageList().Find(imageName);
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
  EditFlashFrames = 0;
  return EditBox;
}

TMenuScreen* TForm1::MakeMenuPicture(double x, double y, int32_t z, const char* imageName,
                                     const char* spriteName, int32_t alpha) {
  return OmegaSprite1->Make<TMenuScreen>(OmegaImageList1->ImageList(), x, y, z, imageName, spriteName, alpha,
                                         true);
}

TGameMenuScreen* TForm1::MakeGamePicture(const char* imageName, const char* spriteName) {
  constexpr double kX = 60;
  constexpr double kY = 90;
  constexpr int32_t kZ = 2000;
  return OmegaSprite1->Make<TGameMenuScreen>(GameImageList->ImageList(), kX, kY, kZ, imageName, spriteName,
                                             kOpaque, true);
}

void TForm1::KillMenuPicture() {
  if (MenuPicture != nullptr) MenuPicture->Kill();
  MenuPicture = nullptr;
}

void TForm1::KillGamePicture() {
  if (GamePicture != nullptr) GamePicture->Kill();
  GamePicture = nullptr;
}

void TForm1::BeginMenuFrame(engine::TOmegaImageList& images, const char* background, int32_t tile) {
  OmegaScreen1->Clear(0, 0, 0, 0);
  OmegaScreen1->BeginScene();
  if (engine::TImageListItem* image = images.ImageList().Find(background)) {
    image->DrawEx(0, 0, 0, 0, 0, 1, 1, kOpaque, kOpaque, kOpaque, kOpaque, false, tile, 0);
  }
}

void TForm1::DrawInGameScene() {
  OmegaScreen1->Clear(0, 0, 0, 0);
  OmegaScreen1->BeginScene();
  OmegaSprite1->DrawAll();
  if (engine::TImageListItem* shade = GameImageList->ImageList().Find("undermenu")) {
    shade->DrawEx(0, 0, 0, 0, 0, 1, 1, kOpaque, kOpaque, kOpaque, kOpaque, false, 0, 0);
  }
  if (GamePicture != nullptr) GamePicture->Draw();
  OmegaGUI1->Draw();
  if (Cursor != nullptr) Cursor->Update(0);
}

void TForm1::DrawInGameFrame() {
  DrawInGameScene();
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::DrawCursor() {
  if (Cursor != nullptr) Cursor->Draw();
}

void TForm1::DrawScreenText(engine::TOmegaFont& font, int32_t x, int32_t y, const std::string& text) {
  font.TextOut(x, y, text);
  // Only the texts of the frame being drawn are kept.
  if (!ScreenTexts.empty() && ScreenTexts.front().Frame != FrameCount) ScreenTexts.clear();
  ScreenTexts.push_back({FrameCount, x, y, text});
}

void TForm1::DrawCentredText(engine::TOmegaFont& font, int32_t centreX, int32_t y, const std::string& text) {
  DrawScreenText(font, centreX - font.TextWidth(text) / kHalf, y, text);
}

void TForm1::SetFontColor(engine::TOmegaFont& font, uint8_t red, uint8_t green, uint8_t blue) {
  font.Red = red;
  font.Green = green;
  font.Blue = blue;
  font.Alpha = kOpaque;
}

void TForm1::CaretBlink() {
  if (EditBox == nullptr) return;
  // Typing always appends.
  EditBox->Caret = EditBox->TextLength() + 1;
  const int32_t c = CaretFrame;
  if (c % kCaretHideEvery == 0) {
    EditBox->CaretText.clear();
  } else if (c % kCaretCycle == 0) {
    EditBox->CaretText = kCaretShown;
    CaretFrame = 0;
  }
  ++CaretFrame;
}

void TForm1::RemoveLastEditCharacter() {
  if (EditBox != nullptr && !EditBox->Text.empty()) EditBox->Text.pop_back();
}

void TForm1::RefuseCharacter() {
  PlaySound("refuse");
  EditFlashFrames = kEditFlashFrames;
}

void TForm1::StepEditFlash() {
  if (EditBox == nullptr) return;
  // Two short pulses of a warm tint over the box's picture.
  const bool tinted = EditFlashFrames > 0 && (EditFlashFrames - 1) / kEditFlashPulse % 2 == 0;
  EditBox->SetStateColor(engine::TOmegaGUIComponent::kStateNormal,
                         tinted ? kEditFlashColor : engine::OpaqueWhite);
  if (EditFlashFrames > 0) --EditFlashFrames;
}

engine::TOmegaGUIComponent* TForm1::Highlighted() const {
  if (Page == nullptr) return nullptr;
  for (const auto& widget : Page->Items()) {
    if (widget->ID == OmegaGUI1->Hover) return widget->Visible && widget->Enabled ? widget.get() : nullptr;
  }
  return nullptr;
}

void TForm1::MoveHighlight(int step, bool includeEdit) {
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
      EditActive = true;
    } else if (OmegaGUI1->Focus == EditBox->ID) {
      EditBox->Unfocus();
    }
  }
  OmegaGUI1->Hover = target->ID;
}

bool TForm1::PageKeys(engine::TOmegaGUIComponent* mainButton, bool upDown, bool includeEdit) {
  using namespace platform::vk;
  auto take = [this](int key) {
    if (!KeysReleased[key]) return false;
    KeysReleased[key] = false;
    return true;
  };
  if (take(kTab)) MoveHighlight(KeysDown[kShift] ? -1 : 1, includeEdit);
  if (upDown) {
    if (take(kUp)) MoveHighlight(-1, includeEdit);
    if (take(kDown)) MoveHighlight(1, includeEdit);
  }
  auto usable = [](const engine::TOmegaGUIComponent* w) { return w != nullptr && w->Visible && w->Enabled; };
  engine::TOmegaGUIComponent* highlighted = Highlighted();
  const bool onButton = highlighted != nullptr && highlighted != EditBox;
  if (KeysReleased[kReturn] && (onButton || usable(mainButton))) {
    KeysReleased[kReturn] = false;
    // A copy of the handler runs: pressing may free the page and the button with it.
    (onButton ? highlighted : mainButton)->Click();
    return true;
  }
  const bool typing = EditBox != nullptr && OmegaGUI1->Focus == EditBox->ID;
  if (take(kSpace) && onButton && !typing) {
    highlighted->Click();
    return true;
  }
  return false;
}

void TForm1::StripPadding(std::string& text) {
  while (!text.empty() && text.back() == '%') text.pop_back();
}

void TForm1::CreateMenuLights() {
  for (int i = 0; i < kMenuLightCount; ++i) {
    // A light made earlier and never killed would otherwise be lost.
    if (MenuLights[i] != nullptr) MenuLights[i]->Kill();
    MenuLights[i] = OmegaSprite1->Make<game::TLight>(*Race, kLightPlaces[i].X, kLightPlaces[i].Y, i);
    // They glow on the main menu's picture and nowhere else: elsewhere they would float over the
    // panels. They keep animating meanwhile.
    MenuLights[i]->Visible = false;
  }
}

void TForm1::DrawMenuLights() {
  for (game::TLight* light : MenuLights) {
    if (light == nullptr) continue;
    light->Visible = true;
    light->Draw();
    light->Visible = false;
  }
}

void TForm1::KillMenuLights() {
  for (game::TLight*& light : MenuLights) {
    if (light != nullptr) light->Kill();
    light = nullptr;
  }
}

bool TForm1::EscapeTo(uint8_t from, uint8_t to) {
  if (!KeysReleased[platform::vk::kEscape]) return false;
  KeysReleased[platform::vk::kEscape] = false;
  PlaySound("check2");
  LeaveState(from);
  EnterState(to);
  return true;
}

}  // namespace app
