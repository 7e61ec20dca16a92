// The question whether to leave the game (state 10). "Yes" saves settings and progress and goes to
// the closing screen.

#include "app/ExitConfirmScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaGUIList.h"

namespace app {

namespace {
constexpr int kYesButton = 0;
}  // namespace

void TForm1::AskToExit() {
  if (ScreenState == ssMainMenu) {
    // The same as the menu's own "Exit".
    LeaveState(ssMainMenu);
  }
  // Any other screen stays as it is under the question.
  EnterState(ssExitConfirm);
}

TScreen* TForm1::CoveredScreen() const {
  TScreen* top = TopScreen();
  return top != nullptr && top->State() == ssExitConfirm ? static_cast<TExitConfirmScreen*>(top)->Covered()
                                                         : nullptr;
}

void TExitConfirmScreen::Enter() {
  covered_ = Form.ScreenBeneath(*this);
  if (covered_ != nullptr) {
    // The screen beneath stands still: a race stops its clock, the page takes nothing.
    coveredClock_ = Form.RaceTimer->Enabled();
    coveredCursor_ = Form.Cursor != nullptr && Form.Cursor->Visible;
    if (Form.Race->Player != nullptr) Form.ReportRace(game::TReplayEventKind::Suspend);
    Form.RaceTimer->SetEnabled(false);
    covered_->Cover();
    if (Form.Cursor != nullptr) Form.Cursor->Visible = true;
  }
  Form.ClearKeysReleased();
  Form.SetScreenState(ssExitConfirm);
  NewPage();
  AddPageButton(*Form.OmegaImageList1, "b_yes", 278, 327, [this] { Yes(); });
  AddPageButton(*Form.OmegaImageList1, "b_no", 415, 378, [this] { No(false); });
  MenuPicture = MakeMenuPicture(55, 80, 500, "scr_ExitTheGame", "exitthegame");
}

void TExitConfirmScreen::Frame() {
  if (Form.KeysReleased[platform::vk::kEscape]) {
    Form.KeysReleased[platform::vk::kEscape] = false;
    No(true);
    return;
  }
  // Enter is "yes" unless "no" is highlighted.
  if (PageKeys(PageButtons[kYesButton])) return;
  if (covered_ != nullptr) {
    // The covered screen stands still beneath: a race under its shade, a menu under the panel.
    if (covered_->OverRace()) {
      DrawInGameScene();
      if (MenuPicture != nullptr) MenuPicture->Draw();
      Form.OmegaGUI1->Draw();
    } else {
      Form.BeginMenuFrame(*Form.OmegaImageList1, "undermenu", 1);
      if (MenuPicture != nullptr) MenuPicture->Draw();
      Form.OmegaGUI1->Draw();
      if (Form.Cursor != nullptr) Form.Cursor->Update(0);
    }
    Form.DrawCursor();
    Form.OmegaScreen1->EndScene();
    return;
  }
  Form.BeginMenuFrame(*Form.OmegaImageList1, "undermenu", 1);
  Form.OmegaSprite1->DrawAll();
  if (MenuPicture != nullptr) MenuPicture->Draw();
  Form.OmegaGUI1->Draw();
  Form.UpdateSprites(0);
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void TExitConfirmScreen::No(bool escape) {
  Form.PlaySound(escape ? "check2" : "check");
  Form.LeaveState(kState);
  if (covered_ == nullptr) {
    Form.EnterState(ssMainMenu);
    return;
  }
  TScreen& covered = *covered_;
  if (Form.Race->Player != nullptr) Form.ReportRace(game::TReplayEventKind::Unsuspend);
  Form.SetScreenState(covered.State());
  if (Form.Cursor != nullptr) Form.Cursor->Visible = coveredCursor_;
  Form.ClearKeysReleased();
  covered.Uncover();
  if (covered.State() == ssRace) {
    // The race waits in its pause until the player is ready again.
    Form.EnterState(ssPause);
  } else {
    Form.RaceTimer->SetEnabled(coveredClock_);
  }
}

void TExitConfirmScreen::Leave() {
  FreePage();
  KillMenuPicture();
  Form.OmegaSprite1->FreeDead();
}

void TExitConfirmScreen::Yes() {
  Form.KeepOptionsAsOpened();
  Form.WriteSettings();
  Form.WriteProgress();
  Form.LeaveState(kState);
  Form.EnterState(ssExitScreen);
}

}  // namespace app
