// The race's results (state 16), shown over the frozen race: the lines one by one, the bonus
// counted into the score, then the button on to the next race.

#include "app/RaceOverScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "race/Career.h"
#include "race/Player.h"
#include "race/RaceControl.h"

#include <string>

namespace app {

namespace {

constexpr int32_t kNextButtonX = 308;
constexpr int32_t kNextButtonY = 430;
constexpr int32_t kLinesCentreX = 593;
constexpr int32_t kLineY[TRaceOverScreen::kResultLines] = {220, 270, 323, 376};

}  // namespace

void TRaceOverScreen::Enter() {
  Form.ClearKeysReleased();
  Form.ClearKeysDown();
  Form.SetScreenState(ssRaceOver);
  Form.OmegaFont1->SetFont("Gungsuh", 15, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont1, 21, 16, 137);
  if (Form.Race->Player) Form.Race->Player->Visible = true;
  ResultsStep = 0;
  NewPage();
  NextRaceButton =
      AddPageButton(*Form.GameImageList, "bro_next", kNextButtonX, kNextButtonY, [this] { NextRace(); });
  // Hidden until the bonus has been counted.
  SetButtonAvailable(NextRaceButton, false);
  Form.PlaySound("finish");
  GamePicture = MakeGamePicture("scr_raceover", "raceover");
  game::OpenResults(*Form.Race);
  clicksSeen_ = Form.OmegaGUI1->ButtonPresses;
  Form.ShowCursor(true);
  // The race's best time and the score so far are kept from the moment the results show.
  Form.Race->RecordBestTime();
  Form.WriteProgress();
}

void TRaceOverScreen::Frame() {
  // Before the button shows, Enter, Space (the pad's A) or a click skips the count; once it is
  // there Enter goes on to the next race.
  const bool counting = !NextRaceButton->Visible;
  const bool clicked = Form.OmegaGUI1->ButtonPresses != clicksSeen_;
  clicksSeen_ = Form.OmegaGUI1->ButtonPresses;
  bool skip = false;
  if (counting) {
    for (const int key : {platform::vk::kReturn, platform::vk::kSpace}) {
      skip = Form.KeysReleased[key] || skip;
      Form.KeysReleased[key] = false;
    }
    skip = skip || clicked;
  }
  if (PageKeys(NextRaceButton)) return;
  Form.KeysReleased[platform::vk::kReturn] = false;
  game::TRace& race = *Form.Race;
  // The race stays frozen: no update, no freeing.
  DrawInGameScene();
  // The lines appear one by one, the bonus is counted into the score, then the button shows.
  const game::TResultsFrame r =
      skip ? game::SkipResults(race, Frames) : game::StepResults(race, Frames, ResultsStep);
  ResultsStep = r.ResultsStep;
  if (r.ButtonShown) {
    SetButtonAvailable(NextRaceButton, true);
    // The bonus is counted in and any unlock applied: saved once then, and again only when another
    // unlock applies while the screen waits (not on every frame it waits).
    if (counting || r.Unlocked) Form.WriteProgress();
  }
  // The result lines shown so far.
  const std::string lines[kResultLines] = {
      std::to_string(race.FinishPlace),
      ClockText(race.FinishMinutes, race.FinishSeconds, race.FinishHundredths),
      std::to_string(race.RaceBonus),
      std::to_string(race.Score),
  };
  for (int32_t i = 0; i < kResultLines && i < ResultsStep; ++i) {
    Form.DrawCentredText(*Form.OmegaFont1, kLinesCentreX, kLineY[i], lines[i]);
  }
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void TRaceOverScreen::Leave() {
  KillGamePicture();
  FreePage();
  NextRaceButton = nullptr;
  Form.OmegaSprite1->FreeDead();
}

void TRaceOverScreen::NextRace() {
  Form.PlaySound("check");
  Form.Race->RecordBestTime();
  ResultsStep = 0;
  Form.LeaveState(kState);
  Form.LeaveState(ssRace);
  ++Form.Race->Level;
  game::RaiseDifficulty(*Form.Race);
  Form.EnterState(ssRace);
}

}  // namespace app
