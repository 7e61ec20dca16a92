// What the screens over a race share: the dashboard, the two halves of a frame in which the race's
// world goes on, the keys that open the pause and the in-race menu, and the way back from them.

#include "app/OverRaceScreen.h"

#include "app/Form1.h"
#include "app/TimeTrial.h"
#include "race/Player.h"
#include "world/Panel.h"

#include <cstdio>

namespace app {

namespace {

constexpr int kKeyP = 'P';
using namespace game::dashboard;

std::string TwoDigits(int32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, v < 10 && v >= 0 ? "0%d" : "%d", v);
  return buffer;
}

}  // namespace

std::string ClockText(int32_t minutes, int32_t seconds, int32_t hundredths) {
  return std::to_string(minutes) + ":" + TwoDigits(seconds) + ":" + TwoDigits(hundredths);
}

void DrawRaceHud(TForm1& form) {
  game::TRace& race = *form.Race;
  const int32_t place = race.Player ? race.Player->Place : 0;
  form.DrawScreenText(*form.OmegaFont2, kPlaceX, kPlaceY,
                      std::to_string(place) + "/" + std::to_string(race.EnemyCount + 1));
  form.DrawCentredText(*form.OmegaFont2, kClockCentreX, kClockY,
                       ClockText(race.ClockMinutes, race.ClockSeconds, race.ClockHundredths));
  form.DrawCentredText(*form.OmegaFont2, kLivesCentreX, kLivesY, std::to_string(race.Lives));
  form.DrawCentredText(*form.OmegaFont2, kScoreCentreX, kScoreY, std::to_string(race.Score));
}

void TRaceWorldScreen::DrawRaceWorld() {
  // What is shown is the state after the previous frame: draw, then update.
  Form.OmegaScreen1->Clear(0, 0, 0, 0);
  Form.OmegaSprite1->FreeDead();
  Form.OmegaScreen1->BeginScene();
  Form.OmegaSprite1->DrawAll();
  if (Form.Trial && Form.Race->TimeTrial) Form.Trial->DrawGhost(*Form.Race);
}

void TRaceWorldScreen::EndRaceWorldFrame(game::TRaceStep step) {
  // The dashboard goes over the sprites and the texts drawn between the two halves.
  DrawRaceHud();
  if (step == game::TRaceStep::RunOnOver) Form.EnterState(Form.Race->TimeTrial ? ssTrialOver : ssRaceOver);
  Form.OmegaScreen1->EndScene();
}

bool TRaceWorldScreen::RaceMenuKeys() {
  if (Form.KeysReleased[platform::vk::kEscape]) {
    Form.KeysReleased[platform::vk::kEscape] = false;
    Form.PlaySound("check2");
    Form.ReportRace(game::TReplayEventKind::Cut);
    Form.EnterState(ssQuitRace);
    return true;
  }
  if (Form.KeysReleased[kKeyP]) {
    Form.KeysReleased[kKeyP] = false;
    Form.PlaySound("check2");
    Form.ReportRace(game::TReplayEventKind::Cut);
    Form.EnterState(ssPause);
    return true;
  }
  return false;
}

int32_t THeldRaceScreen::SlideFrame() const {
  const TScreen* beneath = Form.ScreenBeneath(*this);
  return beneath != nullptr ? beneath->SlideFrame() : Frames;
}

void THeldRaceScreen::HoldRaceScreen() {
  heldState_ = Form.ScreenState == ssTruckWrecked ? ssTruckWrecked : ssRace;
  heldClock_ = Form.RaceTimer->Enabled();
}

void THeldRaceScreen::ReturnToHeldRaceScreen() {
  Form.ReportRace(game::TReplayEventKind::Resume);
  Form.SetScreenState(heldState_);
  if (heldState_ == ssTruckWrecked) {
    // The wreck runs its course: its frames go on where they stopped and the life is still lost.
    Form.RaceTimer->SetEnabled(heldClock_);
  } else if (Form.Race->Player && Form.Race->Player->ControlEnabled) {
    // Before the start signal the clock stays stopped until it comes.
    Form.RaceTimer->SetEnabled(true);
  }
}

}  // namespace app
