// The screens that end a race, shown over the frozen race: the results (state 16) with the bonus
// count and the way on to the next race, and the clock run out (state 24).

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "race/Career.h"
#include "race/Player.h"
#include "race/RaceControl.h"

#include <cstdio>
#include <string>

namespace app {

namespace {

constexpr int32_t kNextButtonX = 308;
constexpr int32_t kNextButtonY = 430;
constexpr int32_t kLinesCentreX = 593;
constexpr int32_t kLineY[TForm1::kResultLines] = {220, 270, 323, 376};
constexpr int32_t kTimeUpFrames = 200;

std::string TwoDigits(int32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, v < 10 && v >= 0 ? "0%d" : "%d", v);
  return buffer;
}

}  // namespace

// --- State 16: results ---

void TForm1::EnterRaceOver() {
  ClearKeysReleased();
  ClearKeysDown();
  SetScreenState(ssRaceOver);
  OmegaFont1->SetFont("Gungsuh", 15, engine::fsBold);
  SetFontColor(*OmegaFont1, 21, 16, 137);
  if (Race->Player) Race->Player->Visible = true;
  ResultsStep = 0;
  NewPage();
  NextRaceButton =
      AddPageButton(*GameImageList, "bro_next", kNextButtonX, kNextButtonY, [this] { NextRace(); });
  // Hidden until the bonus has been counted.
  SetButtonAvailable(NextRaceButton, false);
  PlaySound("finish");
  GamePicture = MakeGamePicture("scr_raceover", "raceover");
  game::OpenResults(*Race);
  MenuSlideFrame = 0;
  ResultsClicksSeen = OmegaGUI1->ButtonPresses;
  ShowCursor(true);
  // The race's best time and the score so far are kept from the moment the results show.
  Race->RecordBestTime();
  WriteProgress();
}

void TForm1::RaceOverFrame() {
  // Before the button shows, Enter, Space (the pad's A) or a click skips the count; once it is
  // there Enter goes on to the next race.
  const bool counting = !NextRaceButton->Visible;
  const bool clicked = OmegaGUI1->ButtonPresses != ResultsClicksSeen;
  ResultsClicksSeen = OmegaGUI1->ButtonPresses;
  bool skip = false;
  if (counting) {
    for (const int key : {platform::vk::kReturn, platform::vk::kSpace}) {
      skip = KeysReleased[key] || skip;
      KeysReleased[key] = false;
    }
    skip = skip || clicked;
  }
  if (PageKeys(NextRaceButton)) return;
  KeysReleased[platform::vk::kReturn] = false;
  game::TRace& race = *Race;
  // The race stays frozen: no update, no freeing.
  DrawInGameScene();
  // The lines appear one by one, the bonus is counted into the score, then the button shows.
  const game::TResultsFrame r = skip ? game::SkipResults(race, MenuSlideFrame)
                                     : game::StepResults(race, MenuSlideFrame, ResultsStep);
  ResultsStep = r.ResultsStep;
  if (r.ButtonShown) {
    SetButtonAvailable(NextRaceButton, true);
    // The bonus is counted in and any unlock applied: saved once then, and again only when another
    // unlock applies while the screen waits (not on every frame it waits).
    if (counting || r.Unlocked) WriteProgress();
  }
  // The result lines shown so far.
  const std::string lines[kResultLines] = {
      std::to_string(race.FinishPlace),
      std::to_string(race.FinishMinutes) + ":" + TwoDigits(race.FinishSeconds) + ":" +
          TwoDigits(race.FinishHundredths),
      std::to_string(race.RaceBonus),
      std::to_string(race.Score),
  };
  for (int32_t i = 0; i < kResultLines && i < ResultsStep; ++i) {
    DrawCentredText(*OmegaFont1, kLinesCentreX, kLineY[i], lines[i]);
  }
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveRaceOver() {
  KillGamePicture();
  FreePage();
  NextRaceButton = nullptr;
  OmegaSprite1->FreeDead();
}

void TForm1::NextRace() {
  PlaySound("check");
  Race->RecordBestTime();
  ResultsStep = 0;
  LeaveState(ssRaceOver);
  LeaveState(ssRace);
  ++Race->Level;
  game::RaiseDifficulty(*Race);
  EnterState(ssRace);
}

// --- State 24: the clock ran out ---

void TForm1::EnterTimeUp() {
  ClearKeysReleased();
  PlaySound("timesup");
  StripPadding(PlayerName);
  SetScreenState(ssTimeUp);
  RaceTimer->SetEnabled(false);
  CaretFrame = 0;
  MenuSlideFrame = 0;
  GamePicture = MakeGamePicture("scr_timesup", "yourscoreis");
  RunRaceWorld();
  if (Race->Player) Race->Player->Visible = true;
}

void TForm1::TimeUpFrame() {
  if (MenuSlideFrame >= 0 && MenuSlideFrame < kTimeUpFrames) ++MenuSlideFrame;
  if (MenuSlideFrame == kTimeUpFrames) {
    LeaveState(ssTimeUp);
    EnterState(ssYourScore);
    return;
  }
  DrawInGameFrame();
}

void TForm1::LeaveTimeUp() {
  KillGamePicture();
  OmegaSprite1->FreeDead();
}

}  // namespace app
