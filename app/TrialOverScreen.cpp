/*
 * Closes the run on entry and shows its time beside the best that stood before it. Enter has the
 * trial finish and copies the results into members, from which Frame draws. Again and Back both go
 * through LeaveRun, because the race is still entered beneath this screen; then one starts a new
 * trial and the other returns to the list.
 */
#include "app/TrialOverScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "app/TimeTrial.h"
#include "engine/OmegaButton.h"
#include "race/Player.h"

namespace app {

namespace {
constexpr int32_t kValueCentreX = 593;
constexpr int32_t kTimeY = 220;
constexpr int32_t kBestY = 270;
constexpr int32_t kNoteCentreX = 400;
constexpr int32_t kNoteY = 340;
}  // namespace

TTrialOverScreen::TTrialOverScreen(TForm1& form) : TScreen(form, ssTrialOver) {}

void TTrialOverScreen::Enter() {
  TForm1& f = Form;
  f.ClearKeysReleased();
  f.ClearKeysDown();
  f.SetScreenState(ssTrialOver);
  f.OmegaFont1->SetFont("Gungsuh", 15, engine::fsBold);
  TForm1::SetFontColor(*f.OmegaFont1, 21, 16, 137);
  f.OmegaFont3->SetFont("Gungsuh", 15, engine::fsBold);
  TForm1::SetFontColor(*f.OmegaFont3, 167, 9, 24);
  if (f.Race->Player) f.Race->Player->Visible = true;
  f.PlaySound("finish");
  if (f.Trial) {
    bestBefore_ = f.Trial->BestHundredths();
    // False covers a run that did not finish, one that was no faster, and one that could not be
    // written.
    newBest_ = f.Trial->Finish(*f.Race, keepError_);
    // Read after Finish, which sets the time; until then it is -1.
    runHundredths_ = f.Trial->RunHundredths();
  }
  NewPage();
  againButton_ = AddPageButton(*f.GameImageList, "bt_again", 200, 430, [this] { Again(); });
  AddPageButton(*f.GameImageList, "bt_leave", 430, 430, [this] { Back(); });
  GamePicture = MakeGamePicture("scr_trialover", "trialover");
  f.ShowCursor(true);
}

void TTrialOverScreen::Frame() {
  TForm1& f = Form;
  if (f.KeysReleased[platform::vk::kEscape]) {
    f.KeysReleased[platform::vk::kEscape] = false;
    f.PlaySound("check2");
    Back();
    return;
  }
  if (PageKeys(againButton_)) return;
  DrawInGameScene();
  f.DrawCentredText(*f.OmegaFont1, kValueCentreX, kTimeY,
                    runHundredths_ >= 0 ? TrialTimeText(runHundredths_) : "-");
  f.DrawCentredText(*f.OmegaFont1, kValueCentreX, kBestY,
                    bestBefore_ >= 0 ? TrialTimeText(bestBefore_) : "-");
  std::string note;
  // A failed write comes first; the player sees a fixed note, not the error's own text.
  if (!keepError_.empty()) {
    note = "The best run could not be kept";
  } else if (newBest_) {
    note = "A new best: your ghost drives it next time";
  }
  if (!note.empty()) f.DrawCentredText(*f.OmegaFont3, kNoteCentreX, kNoteY, note);
  f.DrawCursor();
  f.OmegaScreen1->EndScene();
}

void TTrialOverScreen::Leave() {
  KillGamePicture();
  FreePage();
  Form.OmegaSprite1->FreeDead();
  againButton_ = nullptr;
}

void TTrialOverScreen::LeaveRun() {
  // The screen on top is left before the race under it.
  Form.LeaveState(ssTrialOver);
  Form.LeaveState(ssRace);
}

void TTrialOverScreen::Again() {
  Form.PlaySound("check");
  // Copied out first, since StartTimeTrial replaces the trial it comes from.
  const int32_t level = Form.Trial ? Form.Trial->Level() : 1;
  LeaveRun();
  Form.StartTimeTrial(level);
}

void TTrialOverScreen::Back() {
  TForm1& f = Form;
  f.PlaySound("check");
  LeaveRun();
  // Undoes the music change of StartTimeTrial; Again needs no such step, as its next run plays the
  // same song.
  if (f.MusicEnabled) {
    f.StopSong("gamemusic");
    f.PlaySong("menumusic");
  }
  // The trial is kept, so the list opens on its level and reads the best times afresh, a new best
  // included.
  f.EnterState(ssTimeTrial);
}

}  // namespace app
