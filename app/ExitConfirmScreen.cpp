// The question whether to leave the game (state 10). "Yes" saves settings and progress and goes to
// the closing screen.

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaGUIList.h"

namespace app {

namespace {
constexpr int kYesButton = 0;
}  // namespace

void TForm1::EnterExitConfirm() {
  ClearKeysReleased();
  SetScreenState(ssExitConfirm);
  NewPage();
  AddPageButton(*OmegaImageList1, "b_yes", 278, 327, [this] { ExitGame(); });
  AddPageButton(*OmegaImageList1, "b_no", 415, 378, [this] { AnswerExitNo(false); });
  MenuPicture = MakeMenuPicture(55, 80, 500, "scr_ExitTheGame", "exitthegame");
  MenuSlideFrame = 0;
}

void TForm1::ExitConfirmFrame() {
  if (KeysReleased[platform::vk::kEscape]) {
    KeysReleased[platform::vk::kEscape] = false;
    AnswerExitNo(true);
    return;
  }
  // Enter is "yes" unless "no" is highlighted.
  if (PageKeys(PageButtons[kYesButton])) return;
  if (Suspended.Active) {
    // The covered screen stands still beneath: a race under its shade, a menu under the panel.
    if (OverRace(Suspended.State)) {
      DrawInGameScene();
      if (MenuPicture != nullptr) MenuPicture->Draw();
      OmegaGUI1->Draw();
    } else {
      BeginMenuFrame(*OmegaImageList1, "undermenu", 1);
      if (MenuPicture != nullptr) MenuPicture->Draw();
      OmegaGUI1->Draw();
      if (Cursor != nullptr) Cursor->Update(0);
    }
    DrawCursor();
    OmegaScreen1->EndScene();
    return;
  }
  BeginMenuFrame(*OmegaImageList1, "undermenu", 1);
  OmegaSprite1->DrawAll();
  if (MenuPicture != nullptr) MenuPicture->Draw();
  OmegaGUI1->Draw();
  UpdateSprites(0);
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::AnswerExitNo(bool escape) {
  PlaySound(escape ? "check2" : "check");
  if (Suspended.Active) {
    ResumeSuspendedScreen();
    return;
  }
  LeaveState(ssExitConfirm);
  EnterState(ssMainMenu);
}

bool TForm1::OverRace(uint8_t state) {
  switch (state) {
    case ssQuitRace:
    case ssRace:
    case ssGameOver:
    case ssRaceOver:
    case ssTrialOver:
    case ssPause:
    case ssTimeUp:
    case ssYourScore:
    case ssSendScore:
    case ssTruckWrecked:
      return true;
    default:
      return false;
  }
}

void TForm1::AskToExit() {
  if (ScreenState == ssMainMenu) {
    // The same as the menu's own "Exit".
    LeaveState(ssMainMenu);
    EnterState(ssExitConfirm);
    return;
  }
  // Any other screen stays as it is under the question; a race stops its clock first.
  TSuspendedScreen& s = Suspended;
  s.Active = true;
  s.State = ScreenState;
  s.MenuSlideFrame = MenuSlideFrame;
  s.Page = Page;
  s.PageButtons = PageButtons;
  s.PageButtonCount = PageButtonCount;
  s.EditBox = EditBox;
  s.LevelBar = LevelBar;
  s.MenuPicture = MenuPicture;
  s.GamePicture = GamePicture;
  s.GuiFocus = OmegaGUI1->Focus;
  s.RaceTimerEnabled = RaceTimer->Enabled();
  s.CursorVisible = Cursor != nullptr && Cursor->Visible;
  if (Race->Player != nullptr) ReportRace(game::TReplayEventKind::Suspend);
  RaceTimer->SetEnabled(false);
  if (Page != nullptr) {
    Page->Visible = false;
    Page->Enabled = false;
  }
  OmegaGUI1->Focus = -1;
  Page = nullptr;
  PageButtons.fill(nullptr);
  PageButtonCount = 0;
  EditBox = nullptr;
  LevelBar = nullptr;
  MenuPicture = nullptr;
  GamePicture = nullptr;
  if (Cursor != nullptr) Cursor->Visible = true;
  EnterState(ssExitConfirm);
}

void TForm1::ResumeSuspendedScreen() {
  LeaveState(ssExitConfirm);
  TSuspendedScreen& s = Suspended;
  s.Active = false;
  if (Race->Player != nullptr) ReportRace(game::TReplayEventKind::Unsuspend);
  SetScreenState(s.State);
  MenuSlideFrame = s.MenuSlideFrame;
  Page = s.Page;
  PageButtons = s.PageButtons;
  PageButtonCount = s.PageButtonCount;
  EditBox = s.EditBox;
  LevelBar = s.LevelBar;
  MenuPicture = s.MenuPicture;
  GamePicture = s.GamePicture;
  if (Page != nullptr) {
    Page->Visible = true;
    Page->Enabled = true;
  }
  OmegaGUI1->Focus = s.GuiFocus;
  if (Cursor != nullptr) Cursor->Visible = s.CursorVisible;
  ClearKeysReleased();
  // The click that answered is no press on the screen below (the logos would take it as a skip).
  IntroPresses_ = OmegaGUI1->ButtonPresses;
  if (s.State == ssRace) {
    // The race waits in its pause until the player is ready again.
    EnterState(ssPause);
  } else {
    RaceTimer->SetEnabled(s.RaceTimerEnabled);
  }
}

void TForm1::LeaveExitConfirm() {
  FreePage();
  KillMenuPicture();
  OmegaSprite1->FreeDead();
}

void TForm1::ExitGame() {
  KeepOptionsAsOpened();
  WriteSettings();
  WriteProgress();
  LeaveState(ssExitConfirm);
  EnterState(ssExitScreen);
}

}  // namespace app
