// A new profile (state 21): "add" is available once a name is typed.

#include "app/AddPlayerScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "app/ProfileLayout.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaEdit.h"

namespace app {

using namespace profile_layout;

void TAddPlayerScreen::Enter() {
  Form.ClearKeysReleased();
  Form.SetScreenState(ssAddPlayer);
  Form.OmegaFont1->SetFont("Arial", 17, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont1, 250, 250, 250);
  NewPage();
  AddPageButton(*Form.OmegaImageList1, "b_add", kAddX, kAddY, [this] { AddPlayer(); });
  Form.BuildEditFont(kNameFontSize, kNameRed, kNameGreen, kNameBlue);
  AddEditBox("e_name", kEditX, kEditY);
  EditBox->Text.clear();
  EditBox->Click();
  // The box has just been emptied, so "add", the first button put on the page, starts out
  // unavailable.
  SetButtonAvailable(PageButtons[0], NameEntered());
  MenuPicture = MakeMenuPicture(kPanelX, kPanelY, kPanelZ, "scr_add", "scr_Add");
  Form.UpdateSprites(0.00001f);
}

void TAddPlayerScreen::Frame() {
  CaretBlink();
  StepEditFlash();
  if (PageKeys(nullptr, false)) return;
  if (Form.KeysReleased[platform::vk::kBack]) {
    Form.KeysReleased[platform::vk::kBack] = false;
    RemoveLastEditCharacter();
  }
  // Enter without a name is used up here: left standing, it would add the profile the moment a
  // first letter is typed.
  if (Form.KeysReleased[platform::vk::kReturn]) {
    Form.KeysReleased[platform::vk::kReturn] = false;
    if (NameEntered()) {
      AddPlayer();
      // Once AddPlayer has changed the screen, the page is freed, so this frame must not go on to
      // draw it.
      return;
    }
  }
  if (EscapeTo(ssPlayers)) return;
  Form.BeginMenuFrame(*Form.OmegaImageList1, "undermenu", 0);
  Form.UpdateSprites(0);
  Form.OmegaSprite1->DrawAll();
  // Tested again after Backspace has been handled and before the page is drawn, so emptying the
  // box takes "add" away in the same frame.
  SetButtonAvailable(PageButtons[0], NameEntered());
  Form.OmegaGUI1->Draw();
  DrawGreyedButtons();
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void TAddPlayerScreen::Leave() {
  Form.WriteSettings();
  // The box gives up the focus before FreePage takes the page down.
  if (EditBox != nullptr) EditBox->Unfocus();
  FreePage();
  KillMenuPicture();
  Form.OmegaSprite1->FreeDead();
}

bool TAddPlayerScreen::NameEntered() const {
  return EditBox != nullptr && HasNonSpace(EditBox->Text);
}

// The button and Enter both end here, so the name is checked again; with a full table nothing
// happens and the screen stays.
void TAddPlayerScreen::AddPlayer() {
  if (!NameEntered() || Form.Profiles.Full()) return;
  Form.PlaySound("check");
  Form.Profiles.Add(EditBox->Text);
  // Read back from the table, not copied from the box, so PlayerName follows whichever profile the
  // table calls current.
  Form.PlayerName = Form.Profiles.CurrentName();
  Form.PlaySound("check2");
  Form.LeaveState(ssAddPlayer);
  Form.EnterState(ssPlayers);
}

}  // namespace app
