// The race clock ran out (state 24): shown over the race for 200 frames, then the final score.

#include "app/TimeUpScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "race/Player.h"

namespace app {

namespace {
constexpr int32_t kTimeUpFrames = 200;
}  // namespace

void TTimeUpScreen::Enter() {
  Form.ClearKeysReleased();
  Form.PlaySound("timesup");
  Form.StripPadding(Form.PlayerName);
  Form.SetScreenState(ssTimeUp);
  Form.RaceTimer->SetEnabled(false);
  Form.CaretFrame = 0;
  GamePicture = MakeGamePicture("scr_timesup", "yourscoreis");
  Form.RunRaceWorld();
  if (Form.Race->Player) Form.Race->Player->Visible = true;
}

void TTimeUpScreen::Frame() {
  if (Frames >= 0 && Frames < kTimeUpFrames) ++Frames;
  if (Frames == kTimeUpFrames) {
    Form.LeaveState(kState);
    Form.EnterState(ssYourScore);
    return;
  }
  DrawInGameFrame();
}

void TTimeUpScreen::Leave() {
  KillGamePicture();
  Form.OmegaSprite1->FreeDead();
}

}  // namespace app
