// The offer to send the final score to the score server (state 26). Either answer records the
// score locally; "yes" also sends it, in the background.

#include "app/SendScoreScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "app/ReplayRecorder.h"
#include "engine/OmegaButton.h"

namespace app {

namespace {
constexpr int kSendButton = 1;
}  // namespace

void TSendScoreScreen::Enter() {
  Form.ClearKeysReleased();
  Form.ClearKeysDown();
  Form.SetScreenState(ssSendScore);
  Form.OmegaFont1->SetFont("Arial", 20, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont1, 30, 30, 30);
  NewPage();
  AddPageButton(*Form.GameImageList, "b_no1", 412, 438, [this] { FinishGame(false); });
  AddPageButton(*Form.GameImageList, "b_yes1", 200, 436, [this] { FinishGame(true); });
  GamePicture = MakeGamePicture("scr_send", "sendscore");
  if (Form.Cursor != nullptr) Form.Cursor->Visible = true;
}

void TSendScoreScreen::Frame() {
  // Esc keeps the score at home; Enter sends it unless "no" is highlighted.
  if (Form.KeysReleased[platform::vk::kEscape]) {
    Form.KeysReleased[platform::vk::kEscape] = false;
    FinishGame(false);
    return;
  }
  if (PageKeys(PageButtons[kSendButton])) return;
  DrawInGameFrame();
}

void TSendScoreScreen::Leave() {
  KillGamePicture();
  FreePage();
  Form.OmegaSprite1->FreeDead();
}

void TSendScoreScreen::SubmitScore() {
  // The career's replay goes along when it is this whole career, from its start to this score: the
  // server can then play it again and mark the score checked.
  std::string replay;
  const TReplayRecorder* replays = Form.Replays.get();
  if (replays != nullptr && !replays->LastCareer().empty() &&
      replays->LastCareerScore() == Form.Race->Score) {
    game::TReplay career;
    std::string error;
    if (game::DecodeReplay(replays->LastCareer(), KARTOVA_VERSION, career, error) && career.CareerFromStart &&
        career.CareerOver) {
      replay = replays->LastCareer();
    }
  }
  // The answer comes later; a failure is shown on whatever screen is up then.
  Form.ScoreSubmission->Start({Form.PlayerName, Form.Race->Score, Form.AddText, std::move(replay)});
}

void TSendScoreScreen::FinishGame(bool send) {
  if (Form.MusicEnabled) {
    Form.StopSong("losemusic");
    Form.PlaySong("menumusic");
  }
  Form.PlaySound("check");
  // The question's own page and panel go first; the results screen and the race are left as when
  // a race ends, which frees the race.
  Form.LeaveState(ssSendScore);
  Form.LeaveState(ssRaceOver);
  Form.LeaveState(ssRace);
  const bool recorded = Form.RecordScore();
  // The table's new row and the career's progress, saved at once.
  Form.WriteSettings();
  Form.WriteProgress();
  Form.CreateMenuLights();
  Form.EnterState(recorded ? ssHighScores : ssMainMenu);
  if (send) SubmitScore();
}

}  // namespace app
