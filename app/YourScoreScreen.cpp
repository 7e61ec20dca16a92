// The final score (state 25): a word and the score after 100 frames, the button after 201.

#include "app/YourScoreScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"

namespace app {

namespace {
constexpr int32_t kScoreShownAfter = 100;
constexpr int32_t kNextButtonFrame = 201;
constexpr int32_t kScoreCentreX = 410;
constexpr int32_t kScoreY = 300;
constexpr int kNextButton = 0;
// The word above the final score.
constexpr int32_t kRemarkCentreX = 400;
constexpr int32_t kRemarkY = 206;
constexpr char kWellDriven[] = "Well driven!";
constexpr char kNoScore[] = "No points this time - have another go!";
}  // namespace

void TYourScoreScreen::Enter() {
  if (Form.MusicEnabled) {
    Form.StopSong("gamemusic");
    Form.PlaySong("losemusic");
  }
  Form.ClearKeysReleased();
  Form.ClearKeysDown();
  Form.SetScreenState(ssYourScore);
  Form.OmegaFont1->SetFont("Arial", 20, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont1, 30, 30, 30);
  Form.OmegaFont2->SetFont("Arial", 18, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont2, 21, 16, 137);
  NewPage();
  engine::TOmegaButton* next = AddPageButton(*Form.GameImageList, "bro_next", 310, 400, [this] {
    Form.PlaySound("check");
    Form.LeaveState(ssYourScore);
    Form.EnterState(ssSendScore);
  });
  // It appears once the score has been on show for a while.
  SetButtonAvailable(next, false);
  GamePicture = MakeGamePicture("scr_yourscore", "yourscore");
  if (Form.Cursor != nullptr) Form.Cursor->Visible = true;
  // The career is over: what it won is kept even if the game goes no further.
  Form.WriteProgress();
}

void TYourScoreScreen::Frame() {
  // Enter goes on once the button is there; pressed earlier, it is not kept for later.
  if (PageKeys(PageButtons[kNextButton])) return;
  Form.KeysReleased[platform::vk::kReturn] = false;
  DrawInGameScene();
  if (Frames > kScoreShownAfter) {
    // Praise only for a score: a career that ended on 0 gets a word of encouragement instead.
    Form.DrawCentredText(*Form.OmegaFont2, kRemarkCentreX, kRemarkY,
                         Form.Race->Score > 0 ? kWellDriven : kNoScore);
    Form.DrawCentredText(*Form.OmegaFont1, kScoreCentreX, kScoreY, std::to_string(Form.Race->Score));
  }
  if (Frames >= 0 && Frames <= kNextButtonFrame - 1) {
    ++Frames;
  } else if (Frames == kNextButtonFrame) {
    SetButtonAvailable(PageButtons[0], true);
  }
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void TYourScoreScreen::Leave() {
  KillGamePicture();
  FreePage();
  Form.OmegaSprite1->FreeDead();
}

}  // namespace app
