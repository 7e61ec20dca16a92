// The first player (state 1): a name typed and added makes the first profile.

#include "app/FirstPlayerScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "app/ProfileLayout.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaEdit.h"

namespace app {

using namespace profile_layout;

namespace {
// Frames stops counting here; at the timer's target of 90 frames a second, 80 frames last about
// 0.9 seconds.
constexpr int32_t kSlideFrames = 80;
}  // namespace

void TFirstPlayerScreen::Enter() {
  Form.ClearKeysReleased();
  Form.SetScreenState(ssFirstPlayer);
  NewPage();
  AddPageButton(*Form.OmegaImageList1, "b_add", kAddX, kAddY, [this] { CreatePlayer(); });
  Form.BuildEditFont(kNameFontSize, kNameRed, kNameGreen, kNameBlue);
  AddEditBox("e_name", kEditX, kEditY);
  // Strips the form's own string in place, so the box below is filled with the name without its
  // trailing "%".
  Form.StripPadding(Form.PlayerName);
  EditBox->Text = Form.PlayerName;
  // Clicked by the program, so that typing goes into it at once.
  EditBox->Click();
  MenuPicture = MakeMenuPicture(kPanelX, kPanelY, kPanelZ, "scr_add", "scr_add");
  Form.UpdateSprites(0.00001f);
}

void TFirstPlayerScreen::Frame() {
  if (Frames < kSlideFrames) ++Frames;
  Form.BeginMenuFrame(*Form.OmegaImageList1, "undermenu", 1);
  Form.OmegaSprite1->FreeDead();
  Form.UpdateSprites(0);
  Form.OmegaSprite1->DrawAll();
  if (MenuPicture != nullptr) MenuPicture->Draw();
  Form.OmegaGUI1->Draw();
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();

  CaretBlink();
  StepEditFlash();
  // Tab reaches the one button; Enter adds the name either way.
  if (PageKeys(nullptr, false)) return;
  if (Form.KeysReleased[platform::vk::kReturn]) {
    // Cleared once taken, so that the same release is not acted on again in the next frame.
    Form.KeysReleased[platform::vk::kReturn] = false;
    if (EditBox != nullptr && !EditBox->Text.empty()) CreatePlayer();
  } else if (Form.KeysReleased[platform::vk::kBack]) {
    Form.KeysReleased[platform::vk::kBack] = false;
    RemoveLastEditCharacter();
  }
}

void TFirstPlayerScreen::Leave() {
  // CreatePlayer changes the profiles and the name before it leaves the screen, so this save
  // already holds the new player.
  Form.WriteSettings();
  FreePage();
  KillMenuPicture();
  Form.OmegaSprite1->FreeDead();
}

void TFirstPlayerScreen::CreatePlayer() {
  if (EditBox == nullptr || EditBox->Text.empty()) return;
  const std::string name = TrimSpaces(EditBox->Text);
  // A name of spaces alone passes the check above but is empty once trimmed, and makes no profile.
  if (name.empty()) return;
  Form.Profiles.PlayerCount = 0;
  Form.Profiles.Add(name);
  Form.PlayerName = name;
  Form.PlaySound("check");
  // The form keeps a left screen until the next frame starts, so this method and the Frame that
  // called it can still finish.
  Form.LeaveState(ssFirstPlayer);
  Form.EnterState(ssMainMenu);
}

}  // namespace app
