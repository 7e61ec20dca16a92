// The offer to send the final score to the score server (state 26). Either answer records the
// score locally; "yes" also sends it, in the background.

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "app/ReplayRecorder.h"
#include "engine/OmegaButton.h"

namespace app {

namespace {
constexpr int kSendButton = 1;
}  // namespace

void TForm1::EnterSendScore() {
  ClearKeysReleased();
  ClearKeysDown();
  SetScreenState(ssSendScore);
  OmegaFont1->SetFont("Arial", 20, engine::fsBold);
  SetFontColor(*OmegaFont1, 30, 30, 30);
  NewPage();
  AddPageButton(*GameImageList, "b_no1", 412, 438, [this] { FinishGame(false); });
  AddPageButton(*GameImageList, "b_yes1", 200, 436, [this] { FinishGame(true); });
  GamePicture = MakeGamePicture("scr_send", "sendscore");
  MenuSlideFrame = 0;
  if (Cursor != nullptr) Cursor->Visible = true;
}

void TForm1::SendScoreFrame() {
  // Esc keeps the score at home; Enter sends it unless "no" is highlighted.
  if (KeysReleased[platform::vk::kEscape]) {
    KeysReleased[platform::vk::kEscape] = false;
    FinishGame(false);
    return;
  }
  if (PageKeys(PageButtons[kSendButton])) return;
  DrawInGameFrame();
}

void TForm1::LeaveSendScore() {
  KillGamePicture();
  FreePage();
  OmegaSprite1->FreeDead();
}

void TForm1::SubmitScore() {
  // The career's replay goes along when it is this whole career, from its start to this score: the
  // server can then play it again and mark the score checked.
  std::string replay;
  if (Replays != nullptr && !Replays->LastCareer().empty() && Replays->LastCareerScore() == Race->Score) {
    game::TReplay career;
    std::string error;
    if (game::DecodeReplay(Replays->LastCareer(), KARTOVA_VERSION, career, error) && career.CareerFromStart &&
        career.CareerOver) {
      replay = Replays->LastCareer();
    }
  }
  // The answer comes later; a failure is shown on whatever screen is up then.
  ScoreSubmission->Start({PlayerName, Race->Score, AddText, std::move(replay)});
}

}  // namespace app
