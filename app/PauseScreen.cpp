// The pause (state 20): the race or the wreck beneath stands still, its clock stopped, until P or
// Esc goes back to it.

#include "app/PauseScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "race/Player.h"

namespace app {

namespace {
constexpr int kKeyP = 'P';
constexpr int32_t kMessageCentreX = 400;
constexpr int32_t kMessageY = 290;
}  // namespace

void TPauseScreen::Enter() {
  Form.ReportRace(game::TReplayEventKind::Pause);
  Form.ClearKeysReleased();
  // Reads the screen state and the clock, so it has to come before both are changed below. After
  // SetScreenState a wreck would be remembered as the race, and after SetEnabled a running clock
  // as a stopped one.
  HoldRaceScreen();
  Form.SetScreenState(ssPause);
  Form.RaceTimer->SetEnabled(false);
  Form.ShowCursor(true);
  if (Form.Race->Player) Form.Race->Player->Visible = true;
}

void TPauseScreen::Frame() {
  const bool escape = Form.KeysReleased[platform::vk::kEscape];
  const bool p = Form.KeysReleased[kKeyP];
  if (escape || p) {
    Form.PlaySound("check2");
    // Both flags are cleared whichever key came, or the other one could open a screen again
    // through RaceMenuKeys.
    Form.KeysReleased[platform::vk::kEscape] = false;
    Form.KeysReleased[kKeyP] = false;
    // The pause is left first, then the held state is set; the return skips drawing a pause that
    // is over.
    Form.LeaveState(kState);
    ReturnToHeldRaceScreen();
    return;
  }
  Form.OmegaScreen1->Clear(0, 0, 0, 0);
  Form.OmegaScreen1->BeginScene();
  // The sprites are drawn without being updated, which keeps the race still; only the cursor moves
  // on.
  Form.OmegaSprite1->DrawAll();
  if (Form.Cursor != nullptr) Form.Cursor->Update(0);
  Form.DrawCursor();
  Form.DrawCentredText(*Form.OmegaFont3, kMessageCentreX, kMessageY, "Pause");
  DrawRaceHud();
  Form.OmegaScreen1->EndScene();
}

void TPauseScreen::Leave() {
  Form.OmegaSprite1->FreeDead();
  Form.ShowCursor(false);
}

}  // namespace app
