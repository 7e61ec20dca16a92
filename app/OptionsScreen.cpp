// The options screen (state 7): full screen, smooth motion and music switches, the sound level and
// the free text sent with scores. Smooth motion, music and volume act at once; full screen waits for
// "apply"; "cancel" and Esc restore what the screen was opened with.

#include "app/OptionsScreen.h"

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

void TOptionsScreen::Enter() {
  Form.ClearKeysReleased();
  Form.SetScreenState(ssOptions);
  NewPage();
  engine::TOmegaImageList& images = *Form.OmegaImageList1;
  AddPageButton(images, "b_apply", 206, 435, [this] { Apply(); });
  AddPageButton(images, "b_cancel", 416, 435, [this] { Cancel(); });
  ShowSwitch(AddPageButton(images, SwitchImage(Form.FullScreenMode), kSwitchX, kFullScreenY,
                           [this] { SwitchFullScreen(); }),
             images.ImageList().Find(SwitchImage(Form.FullScreenMode)));
  AddPageButton(images, "b_menuleft", 453, 323, [this] { SoundLevelDown(); });
  AddPageButton(images, "b_menuright", 653, 323, [this] { SoundLevelUp(); });
  ShowSwitch(
      AddPageButton(images, SwitchImage(Form.MusicEnabled), kSwitchX, kMusicY, [this] { SwitchMusic(); }),
      images.ImageList().Find(SwitchImage(Form.MusicEnabled)));
  const bool smooth = Form.OmegaScreen1->SmoothMotion();
  ShowSwitch(
      AddPageButton(images, SwitchImage(smooth), kSwitchX, kSmoothMotionY, [this] { SwitchSmoothMotion(); }),
      images.ImageList().Find(SwitchImage(smooth)));
  Form.BuildEditFont(kTextFontSize, kTextShade, kTextShade, kTextShade);
  AddEditBox("Edit", 466, 377);
  // The box shows the stored text from the start: leaving the screen takes the box's text as the
  // new one, so an untouched box must not read as an emptied one.
  Form.StripPadding(Form.AddText);
  EditBox->Text = Form.AddText;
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
  LevelBar->Position = Form.SoundLevel;
  MenuPicture = MakeMenuPicture(60, 90, 20, "scr_opt", "scrOptions");
  opened_ = {Form.SoundLevel, Form.MusicEnabled, Form.AddText, smooth};
  Form.EditActive = false;
}

void TForm1::ApplySoundLevel() {
  const int32_t volume = EffectVolume(SoundLevel);
  for (int i = 0; i < Sound3D->SoundList.Count(); ++i) Sound3D->SoundList.Items(i)->Volume = volume;
}

void TOptionsScreen::Frame() {
  if (LevelBar != nullptr) Form.SoundLevel = LevelBar->Position;
  Form.ApplySoundLevel();
  if (Form.EditActive) CaretBlink();
  StepEditFlash();
  if (Form.KeysReleased[platform::vk::kBack]) {
    Form.KeysReleased[platform::vk::kBack] = false;
    RemoveLastEditCharacter();
  }
  if (Form.KeysReleased[platform::vk::kEscape]) {
    Form.KeysReleased[platform::vk::kEscape] = false;
    Cancel(true);
    return;
  }
  // Left and Right turn the volume while no box takes the typing.
  const bool typing = EditBox != nullptr && Form.OmegaGUI1->Focus == EditBox->ID;
  if (Form.KeysReleased[platform::vk::kLeft]) {
    Form.KeysReleased[platform::vk::kLeft] = false;
    if (!typing) SoundLevelDown();
  }
  if (Form.KeysReleased[platform::vk::kRight]) {
    Form.KeysReleased[platform::vk::kRight] = false;
    if (!typing) SoundLevelUp();
  }
  if (PageKeys(PageButtons[kApplyButton], true, true) && Form.ScreenState != kState) return;
  Form.BeginMenuFrame(*Form.OmegaImageList1, "undermenu", 0);
  Form.OmegaSprite1->DrawAll();
  Form.OmegaSprite1->FreeDead();
  Form.UpdateSprites(0);
  Form.OmegaGUI1->Draw();
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void TOptionsScreen::Leave() {
  if (EditBox != nullptr) {
    Form.AddText = EditBox->Text;
    EditBox->Unfocus();
  }
  Form.WriteSettings();
  FreePage();
  KillMenuPicture();
  Form.OmegaSprite1->FreeDead();
}

void TOptionsScreen::SwitchFullScreen() {
  Form.FullScreenMode = !Form.FullScreenMode;
  Form.PlaySound("check");
  ShowSwitch(PageButtons[kFullScreenButton],
             Form.OmegaImageList1->ImageList().Find(SwitchImage(Form.FullScreenMode)));
}

void TForm1::KeepOptionsAsOpened() {
  // Open, or waiting under the exit question.
  if (auto* options = FindScreen<TOptionsScreen>()) options->KeepAsOpened();
}

void TOptionsScreen::KeepAsOpened() {
  // Half-made changes are not kept: what is saved is what "cancel" would keep (the full-screen
  // mode as it is on the screen).
  Form.FullScreenMode = Form.AppliedFullScreen;
  Form.SoundLevel = opened_.SoundLevel;
  Form.MusicEnabled = opened_.MusicEnabled;
  Form.AddText = opened_.AddText;
  Form.OmegaScreen1->SetSmoothMotion(opened_.SmoothMotion);
  if (EditBox != nullptr) EditBox->Text = Form.AddText;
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
  if (ScreenState == ssOptions) {
    if (auto* options = FindScreen<TOptionsScreen>()) options->ShowFullScreenSwitch();
  }
}

void TOptionsScreen::ShowFullScreenSwitch() {
  if (PageButtons[kFullScreenButton] == nullptr) return;
  ShowSwitch(PageButtons[kFullScreenButton],
             Form.OmegaImageList1->ImageList().Find(SwitchImage(Form.FullScreenMode)));
}

void TOptionsScreen::SwitchMusic() {
  Form.MusicEnabled = !Form.MusicEnabled;
  if (Form.MusicEnabled) {
    Form.PlaySong("menumusic");
  } else {
    Form.StopSong("menumusic");
  }
  Form.PlaySound("check");
  ShowSwitch(PageButtons[kMusicButton],
             Form.OmegaImageList1->ImageList().Find(SwitchImage(Form.MusicEnabled)));
}

void TOptionsScreen::SwitchSmoothMotion() {
  const bool smooth = !Form.OmegaScreen1->SmoothMotion();
  Form.OmegaScreen1->SetSmoothMotion(smooth);
  Form.PlaySound("check");
  ShowSwitch(PageButtons[kSmoothMotionButton], Form.OmegaImageList1->ImageList().Find(SwitchImage(smooth)));
}

void TOptionsScreen::SoundLevelDown() {
  Form.PlaySound("check");
  if (Form.SoundLevel > 0) {
    --Form.SoundLevel;
    if (LevelBar != nullptr) LevelBar->Position = Form.SoundLevel;
  }
}

void TOptionsScreen::SoundLevelUp() {
  Form.PlaySound("check");
  if (Form.SoundLevel < kMaxSoundLevel) {
    ++Form.SoundLevel;
    if (LevelBar != nullptr) LevelBar->Position = Form.SoundLevel;
  }
}

void TOptionsScreen::Apply() {
  Form.PlaySound("check");
  if (LevelBar != nullptr) Form.SoundLevel = LevelBar->Position;
  Form.LeaveState(ssOptions);
  if (Form.AppliedFullScreen != Form.FullScreenMode) Form.OmegaScreen1->ToggleFullScreen();
  Form.PlaySound("check");
  Form.EnterState(ssMainMenu);
  Form.AppliedFullScreen = Form.FullScreenMode;
}

void TOptionsScreen::Cancel(bool escape) {
  if (escape) Form.PlaySound("check2");
  Form.LeaveState(ssOptions);
  if (!escape) Form.PlaySound("check");
  Form.EnterState(ssMainMenu);
  // Leaving wrote the changed values; the file gets these at its next writing.
  Form.FullScreenMode = Form.AppliedFullScreen;
  Form.SoundLevel = opened_.SoundLevel;
  if (opened_.MusicEnabled != Form.MusicEnabled) {
    if (opened_.MusicEnabled) {
      Form.PlaySong("menumusic");
    } else {
      Form.StopSong("menumusic");
    }
  }
  Form.MusicEnabled = opened_.MusicEnabled;
  Form.AddText = opened_.AddText;
  Form.OmegaScreen1->SetSmoothMotion(opened_.SmoothMotion);
  // The effects sound as the level kept says (level 0 stays silent).
  Form.ApplySoundLevel();
}

}  // namespace app
