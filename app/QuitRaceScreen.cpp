// The in-race menu (state 0): "no" (or Esc) goes back to the race or the wreck as it was, "yes"
// leaves the race for the main menu.

#include "app/QuitRaceScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "race/Player.h"

namespace app {

namespace {
// The buttons: "no" (play on) first, then "yes".
constexpr int kQuitButton = 1;
}  // namespace

void TQuitRaceScreen::Enter() {
  Form.ReportRace(game::TReplayEventKind::Menu);
  Form.ClearKeysReleased();
  HoldRaceScreen();
  Form.SetScreenState(ssQuitRace);
  Form.RaceTimer->SetEnabled(false);
  NewPage();
  AddPageButton(*Form.GameImageList, "b_no1", 412, 438, [this] { ResumeRace(); });
  AddPageButton(*Form.GameImageList, "b_yes1", 200, 436, [this] { QuitRace(); });
  GamePicture = MakeGamePicture("scr_exitgame", "menuexitgame");
  Form.Race->EndFrame = 0;
  if (Form.Cursor != nullptr) Form.Cursor->Visible = true;
  if (Form.Race->Player != nullptr) Form.Race->Player->Visible = true;
}

void TQuitRaceScreen::Frame() {
  if (Form.KeysReleased[platform::vk::kEscape]) {
    Form.KeysReleased[platform::vk::kEscape] = false;
    Form.PlaySound("check2");
    ResumeRace(false);
    return;
  }
  // Enter leaves the race unless "no" is highlighted.
  if (PageKeys(PageButtons[kQuitButton])) return;
  DrawInGameFrame();
}

void TQuitRaceScreen::Leave() {
  KillGamePicture();
  Form.OmegaSprite1->FreeDead();
  FreePage();
}

void TQuitRaceScreen::ResumeRace(bool clickSound) {
  Form.LeaveState(kState);
  if (clickSound) Form.PlaySound("check");
  // Straight back: the race keeps everything it has.
  ReturnToHeldRaceScreen();
  if (Form.Cursor != nullptr) Form.Cursor->Visible = false;
}

void TQuitRaceScreen::QuitRace() {
  if (Form.MusicEnabled) {
    Form.StopSong("gamemusic");
    Form.PlaySong("menumusic");
  }
  Form.ReportRace(game::TReplayEventKind::Quit);
  Form.LeaveState(ssQuitRace);
  Form.LeaveState(ssRace);
  Form.PlaySound("check");
  // A time trial's run goes back to the trial's roads.
  if (Form.Trial) {
    Form.EnterState(ssTimeTrial);
    return;
  }
  Form.CreateMenuLights();
  Form.EnterState(ssMainMenu);
}

}  // namespace app
