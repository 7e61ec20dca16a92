// Game over (state 13): shown over the race for 200 frames, then the final score.

#include "app/GameOverScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"

namespace app {

namespace {
constexpr int32_t kGameOverFrames = 200;
}  // namespace

void TGameOverScreen::Enter() {
  Form.ClearKeysReleased();
  Form.StripPadding(Form.PlayerName);
  Form.SetScreenState(ssGameOver);
  Form.RaceTimer->SetEnabled(false);
  Form.CaretFrame = 0;
  GamePicture = MakeGamePicture("scr_gameover", "yourscoreis");
  Form.UpdateSprites(0);
}

void TGameOverScreen::Frame() {
  DrawInGameFrame();
  if (Frames >= 0 && Frames < kGameOverFrames) ++Frames;
  if (Frames == kGameOverFrames) {
    Form.LeaveState(ssGameOver);
    Form.EnterState(ssYourScore);
  }
}

void TGameOverScreen::Leave() {
  KillGamePicture();
  Form.OmegaSprite1->FreeDead();
}

}  // namespace app
