// The options screen (state 7): full screen, smooth motion and music switches, the sound level and
// the free text sent with scores. Smooth motion, music and volume act at once; full screen waits for
// "apply"; "cancel" and Esc restore what the screen was opened with.

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaEdit.h"
#include "engine/OmegaGUIList.h"
#include "engine/OmegaScrollBar.h"

#include <cmath>

namespace app {

namespace {
enum TOptionButton {
  kApplyButton,
  kCancelButton,
  kFullScreenButton,
  kLevelDownButton,
  kLevelUpButton,
  kMusicButton,
  kSmoothMotionButton
};
// The switches' column and rows (the panel picture labels them there).
constexpr int32_t kSwitchX = 646;
constexpr int32_t kFullScreenY = 171;
constexpr int32_t kSmoothMotionY = 221;
constexpr int32_t kMusicY = 271;
constexpr int32_t kSwitchTile = 1;
constexpr int32_t kSwitchHoverTile = 0;
constexpr int32_t kMaxSoundLevel = 5;
constexpr int32_t kTextFontSize = 14;
constexpr uint8_t kTextShade = 250;
constexpr int32_t kBarX = 482;
constexpr int32_t kBarY = 323;
constexpr int32_t kBarWidth = 168;
constexpr int32_t kBarHeight = 28;
constexpr int32_t kBarTile = 1;
// Effects play at 80 % of full volume at level 1 up to 100 % at level 5; level 0 is silence (the
// effects switched off, as the music switch does for the songs).
constexpr double kVolumeFloor = 75;
constexpr double kVolumeSpan = 25;
constexpr int32_t kMutedVolume = 0;

const char* SwitchImage(bool on) {
  return on ? "b_on" : "b_off";
}

// A switch shows tile 1 of the on or off picture, and tile 0 (a gold rim) under the pointer or the
// keyboard's highlight.
void ShowSwitch(engine::TOmegaButton* button, engine::TImageListItem* image) {
  if (button == nullptr) return;
  button->SetStateImage(engine::TOmegaGUIComponent::kStateNormal, image);
  button->SetStatePattern(engine::TOmegaGUIComponent::kStateNormal, kSwitchTile);
  button->SetStateImage(engine::TOmegaGUIComponent::kStateHover, image);
  button->SetStatePattern(engine::TOmegaGUIComponent::kStateHover, kSwitchHoverTile);
  if (image != nullptr) {
    button->SetWidth(image->TileWidth());
    button->SetHeight(image->TileHeight());
  }
}

int32_t EffectVolume(int32_t soundLevel) {
  if (soundLevel <= 0) return kMutedVolume;
  return static_cast<int32_t>(
      std::nearbyint(soundLevel / static_cast<double>(kMaxSoundLevel) * kVolumeSpan + kVolumeFloor));
}

}  // namespace

void TForm1::EnterOptions() {
  ClearKeysReleased();
  SetScreenState(ssOptions);
  NewPage();
  engine::TOmegaImageList& images = *OmegaImageList1;
  AddPageButton(images, "b_apply", 206, 435, [this] { ApplyOptions(); });
  AddPageButton(images, "b_cancel", 416, 435, [this] { CancelOptions(); });
  ShowSwitch(AddPageButton(images, SwitchImage(FullScreenMode), kSwitchX, kFullScreenY,
                           [this] { SwitchFullScreenOption(); }),
             images.ImageList().Find(SwitchImage(FullScreenMode)));
  AddPageButton(images, "b_menuleft", 453, 323, [this] { SoundLevelDown(); });
  AddPageButton(images, "b_menuright", 653, 323, [this] { SoundLevelUp(); });
  ShowSwitch(
      AddPageButton(images, SwitchImage(MusicEnabled), kSwitchX, kMusicY, [this] { SwitchMusicOption(); }),
      images.ImageList().Find(SwitchImage(MusicEnabled)));
  const bool smooth = OmegaScreen1->SmoothMotion();
  ShowSwitch(AddPageButton(images, SwitchImage(smooth), kSwitchX, kSmoothMotionY,
                           [this] { SwitchSmoothMotionOption(); }),
             images.ImageList().Find(SwitchImage(smooth)));
  BuildEditFont(kTextFontSize, kTextShade, kTextShade, kTextShade);
  AddEditBox("Edit", 466, 377);
  // The box shows the stored text from the start: leaving the screen takes the box's text as the
  // new one, so an untouched box must not read as an emptied one.
  StripPadding(AddText);
  EditBox->Text = AddText;
  EditBox->OnClick = [this](engine::TOmegaGUIComponent*) { EditActive = true; };
  LevelBar = Page->Create<engine::TOmegaScrollBar>();
  engine::TImageListItem* bar = images.ImageList().Find("opt_bar");
  LevelBar->SetStateImage(engine::TOmegaGUIComponent::kStateNormal, bar);
  LevelBar->SetStatePattern(engine::TOmegaGUIComponent::kStateNormal, kBarTile);
  LevelBar->SetStateImage(engine::TOmegaGUIComponent::kStateOverlay, bar);
  LevelBar->SetLeft(kBarX);
  LevelBar->SetTop(kBarY);
  LevelBar->SetWidth(kBarWidth);
  LevelBar->SetHeight(kBarHeight);
  LevelBar->Vertical = false;
  LevelBar->Min = 0;
  LevelBar->Max = kMaxSoundLevel;
  LevelBar->Position = SoundLevel;
  MenuPicture = MakeMenuPicture(60, 90, 20, "scr_opt", "scrOptions");
  RememberedOptions = {SoundLevel, MusicEnabled, FullScreenMode, AddText, smooth};
  EditActive = false;
}

void TForm1::ApplySoundLevel() {
  const int32_t volume = EffectVolume(SoundLevel);
  for (int i = 0; i < Sound3D->SoundList.Count(); ++i) Sound3D->SoundList.Items(i)->Volume = volume;
}

void TForm1::OptionsFrame() {
  if (LevelBar != nullptr) SoundLevel = LevelBar->Position;
  ApplySoundLevel();
  if (EditActive) CaretBlink();
  StepEditFlash();
  if (KeysReleased[platform::vk::kBack]) {
    KeysReleased[platform::vk::kBack] = false;
    RemoveLastEditCharacter();
  }
  if (KeysReleased[platform::vk::kEscape]) {
    KeysReleased[platform::vk::kEscape] = false;
    CancelOptions(true);
    return;
  }
  // Left and Right turn the volume while no box takes the typing.
  const bool typing = EditBox != nullptr && OmegaGUI1->Focus == EditBox->ID;
  if (KeysReleased[platform::vk::kLeft]) {
    KeysReleased[platform::vk::kLeft] = false;
    if (!typing) SoundLevelDown();
  }
  if (KeysReleased[platform::vk::kRight]) {
    KeysReleased[platform::vk::kRight] = false;
    if (!typing) SoundLevelUp();
  }
  if (PageKeys(PageButtons[kApplyButton], true, true) && ScreenState != ssOptions) return;
  BeginMenuFrame(*OmegaImageList1, "undermenu", 0);
  OmegaSprite1->DrawAll();
  OmegaSprite1->FreeDead();
  UpdateSprites(0);
  OmegaGUI1->Draw();
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveOptions() {
  if (EditBox != nullptr) {
    AddText = EditBox->Text;
    EditBox->Unfocus();
  }
  WriteSettings();
  FreePage();
  KillMenuPicture();
  OmegaSprite1->FreeDead();
}

void TForm1::SwitchFullScreenOption() {
  FullScreenMode = !FullScreenMode;
  PlaySound("check");
  ShowSwitch(PageButtons[kFullScreenButton], OmegaImageList1->ImageList().Find(SwitchImage(FullScreenMode)));
}

void TForm1::KeepOptionsAsOpened() {
  const bool open = ScreenState == ssOptions || (Suspended.Active && Suspended.State == ssOptions);
  if (!open) return;
  // Half-made changes are not kept: what is saved is what "cancel" would keep (the full-screen
  // mode as it is on the screen).
  FullScreenMode = AppliedFullScreen;
  SoundLevel = RememberedOptions.SoundLevel;
  MusicEnabled = RememberedOptions.MusicEnabled;
  AddText = RememberedOptions.AddText;
  OmegaScreen1->SetSmoothMotion(RememberedOptions.SmoothMotion);
  if (EditBox != nullptr) EditBox->Text = AddText;
  if (Suspended.Active && Suspended.EditBox != nullptr) Suspended.EditBox->Text = AddText;
}

bool TForm1::FullScreenKey(int key, bool down) {
  using namespace platform::vk;
  constexpr int kF11 = platform::vk::kF1 + 10;
  bool* held = key == kF11 ? &fullScreenF11Held_ : key == kReturn ? &fullScreenEnterHeld_ : nullptr;
  if (held == nullptr) return false;
  if (!down) {
    if (!*held) return false;
    *held = false;
    return true;
  }
  if (key == kReturn && !KeysDown[kMenu] && !*held) return false;
  // A key held down repeats: one switch per press.
  if (!*held) SwitchFullScreenNow();
  *held = true;
  return true;
}

void TForm1::SwitchFullScreenNow() {
  FullScreenMode = !FullScreenMode;
  AppliedFullScreen = FullScreenMode;
  OmegaScreen1->ToggleFullScreen();
  // The options screen's switch shows it; cancelling there keeps what is on the screen now.
  RememberedOptions.FullScreenMode = FullScreenMode;
  if (ScreenState == ssOptions && PageButtons[kFullScreenButton] != nullptr) {
    ShowSwitch(PageButtons[kFullScreenButton], OmegaImageList1->ImageList().Find(SwitchImage(FullScreenMode)));
  }
}

void TForm1::SwitchMusicOption() {
  MusicEnabled = !MusicEnabled;
  if (MusicEnabled) {
    PlaySong("menumusic");
  } else {
    StopSong("menumusic");
  }
  PlaySound("check");
  ShowSwitch(PageButtons[kMusicButton], OmegaImageList1->ImageList().Find(SwitchImage(MusicEnabled)));
}

void TForm1::SwitchSmoothMotionOption() {
  const bool smooth = !OmegaScreen1->SmoothMotion();
  OmegaScreen1->SetSmoothMotion(smooth);
  PlaySound("check");
  ShowSwitch(PageButtons[kSmoothMotionButton], OmegaImageList1->ImageList().Find(SwitchImage(smooth)));
}

void TForm1::SoundLevelDown() {
  PlaySound("check");
  if (SoundLevel > 0) {
    --SoundLevel;
    if (LevelBar != nullptr) LevelBar->Position = SoundLevel;
  }
}

void TForm1::SoundLevelUp() {
  PlaySound("check");
  if (SoundLevel < kMaxSoundLevel) {
    ++SoundLevel;
    if (LevelBar != nullptr) LevelBar->Position = SoundLevel;
  }
}

void TForm1::ApplyOptions() {
  PlaySound("check");
  if (LevelBar != nullptr) SoundLevel = LevelBar->Position;
  LeaveState(ssOptions);
  if (AppliedFullScreen != FullScreenMode) OmegaScreen1->ToggleFullScreen();
  PlaySound("check");
  EnterState(ssMainMenu);
  AppliedFullScreen = FullScreenMode;
}

void TForm1::CancelOptions(bool escape) {
  if (escape) PlaySound("check2");
  LeaveState(ssOptions);
  if (!escape) PlaySound("check");
  EnterState(ssMainMenu);
  // Leaving wrote the changed values; the file gets these at its next writing.
  FullScreenMode = AppliedFullScreen;
  SoundLevel = RememberedOptions.SoundLevel;
  if (RememberedOptions.MusicEnabled != MusicEnabled) {
    if (RememberedOptions.MusicEnabled) {
      PlaySong("menumusic");
    } else {
      StopSong("menumusic");
    }
  }
  MusicEnabled = RememberedOptions.MusicEnabled;
  AddText = RememberedOptions.AddText;
  OmegaScreen1->SetSmoothMotion(RememberedOptions.SmoothMotion);
  // The effects sound as the level kept says (level 0 stays silent).
  ApplySoundLevel();
}

}  // namespace app
