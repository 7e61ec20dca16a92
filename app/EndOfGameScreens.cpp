// The screens over a race: the in-race menu (state 0), game over (13) and the final score (25),
// and what happens when the send-score question is answered.

#include "app/Form1.h"
#include "app/TimeTrial.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "race/Player.h"

namespace app {

namespace {
constexpr int32_t kGameOverFrames = 200;
constexpr int32_t kScoreShownAfter = 100;
constexpr int32_t kNextButtonFrame = 201;
constexpr int32_t kScoreCentreX = 410;
constexpr int32_t kScoreY = 300;
// The in-race menu's buttons: "no" (play on) first, then "yes".
constexpr int kQuitButton = 1;
constexpr int kNextButton = 0;
// The word above the final score.
constexpr int32_t kRemarkCentreX = 400;
constexpr int32_t kRemarkY = 206;
constexpr char kWellDriven[] = "Well driven!";
constexpr char kNoScore[] = "No points this time - have another go!";
}  // namespace

// ---- State 0: leave the race? ----

void TForm1::EnterQuitRace() {
  ReportRace(game::TReplayEventKind::Menu);
  ClearKeysReleased();
  HoldRaceScreen();
  SetScreenState(ssQuitRace);
  RaceTimer->SetEnabled(false);
  NewPage();
  AddPageButton(*GameImageList, "b_no1", 412, 438, [this] { ResumeRace(); });
  AddPageButton(*GameImageList, "b_yes1", 200, 436, [this] { QuitRace(); });
  GamePicture = MakeGamePicture("scr_exitgame", "menuexitgame");
  Race->EndFrame = 0;
  if (Cursor != nullptr) Cursor->Visible = true;
  if (Race->Player != nullptr) Race->Player->Visible = true;
}

void TForm1::QuitRaceFrame() {
  if (KeysReleased[platform::vk::kEscape]) {
    KeysReleased[platform::vk::kEscape] = false;
    PlaySound("check2");
    ResumeRace(false);
    return;
  }
  // Enter leaves the race unless "no" is highlighted.
  if (PageKeys(PageButtons[kQuitButton])) return;
  DrawInGameFrame();
}

void TForm1::LeaveQuitRace() {
  KillGamePicture();
  OmegaSprite1->FreeDead();
  FreePage();
}

void TForm1::ResumeRace(bool clickSound) {
  LeaveState(ssQuitRace);
  if (clickSound) PlaySound("check");
  // Straight back: the race keeps everything it has.
  ReturnToHeldRaceScreen();
  if (Cursor != nullptr) Cursor->Visible = false;
}

void TForm1::QuitRace() {
  if (MusicEnabled) {
    StopSong("gamemusic");
    PlaySong("menumusic");
  }
  ReportRace(game::TReplayEventKind::Quit);
  LeaveState(ssQuitRace);
  LeaveState(ssRace);
  PlaySound("check");
  // A time trial's run goes back to the trial's roads.
  if (Trial) {
    EnterState(ssTimeTrial);
    return;
  }
  CreateMenuLights();
  EnterState(ssMainMenu);
}

// ---- State 13: game over ----

void TForm1::EnterGameOver() {
  ClearKeysReleased();
  StripPadding(PlayerName);
  SetScreenState(ssGameOver);
  RaceTimer->SetEnabled(false);
  CaretFrame = 0;
  MenuSlideFrame = 0;
  GamePicture = MakeGamePicture("scr_gameover", "yourscoreis");
  UpdateSprites(0);
}

void TForm1::GameOverFrame() {
  DrawInGameFrame();
  if (MenuSlideFrame >= 0 && MenuSlideFrame < kGameOverFrames) ++MenuSlideFrame;
  if (MenuSlideFrame == kGameOverFrames) {
    LeaveState(ssGameOver);
    EnterState(ssYourScore);
  }
}

void TForm1::LeaveGameOver() {
  KillGamePicture();
  OmegaSprite1->FreeDead();
}

// ---- State 25: the final score ----

void TForm1::EnterYourScore() {
  if (MusicEnabled) {
    StopSong("gamemusic");
    PlaySong("losemusic");
  }
  ClearKeysReleased();
  ClearKeysDown();
  SetScreenState(ssYourScore);
  OmegaFont1->SetFont("Arial", 20, engine::fsBold);
  SetFontColor(*OmegaFont1, 30, 30, 30);
  OmegaFont2->SetFont("Arial", 18, engine::fsBold);
  SetFontColor(*OmegaFont2, 21, 16, 137);
  NewPage();
  engine::TOmegaButton* next = AddPageButton(*GameImageList, "bro_next", 310, 400, [this] {
    PlaySound("check");
    LeaveState(ssYourScore);
    EnterState(ssSendScore);
  });
  // It appears once the score has been on show for a while.
  SetButtonAvailable(next, false);
  GamePicture = MakeGamePicture("scr_yourscore", "yourscore");
  MenuSlideFrame = 0;
  if (Cursor != nullptr) Cursor->Visible = true;
  // The career is over: what it won is kept even if the game goes no further.
  WriteProgress();
}

void TForm1::YourScoreFrame() {
  // Enter goes on once the button is there; pressed earlier, it is not kept for later.
  if (PageKeys(PageButtons[kNextButton])) return;
  KeysReleased[platform::vk::kReturn] = false;
  DrawInGameScene();
  if (MenuSlideFrame > kScoreShownAfter) {
    // Praise only for a score: a career that ended on 0 gets a word of encouragement instead.
    DrawCentredText(*OmegaFont2, kRemarkCentreX, kRemarkY, Race->Score > 0 ? kWellDriven : kNoScore);
    DrawCentredText(*OmegaFont1, kScoreCentreX, kScoreY, std::to_string(Race->Score));
  }
  if (MenuSlideFrame >= 0 && MenuSlideFrame <= kNextButtonFrame - 1) {
    ++MenuSlideFrame;
  } else if (MenuSlideFrame == kNextButtonFrame) {
    SetButtonAvailable(PageButtons[0], true);
  }
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveYourScore() {
  KillGamePicture();
  FreePage();
  OmegaSprite1->FreeDead();
}

// ---- The answer to the send-score question ----

void TForm1::FinishGame(bool send) {
  if (MusicEnabled) {
    StopSong("losemusic");
    PlaySong("menumusic");
  }
  PlaySound("check");
  // The question's own page and panel go first; the results screen and the race are left as when
  // a race ends, which frees the race.
  LeaveState(ssSendScore);
  LeaveState(ssRaceOver);
  LeaveState(ssRace);
  const bool recorded = RecordScore();
  // The table's new row and the career's progress, saved at once.
  WriteSettings();
  WriteProgress();
  CreateMenuLights();
  EnterState(recorded ? ssHighScores : ssMainMenu);
  if (send) SubmitScore();
}

}  // namespace app
