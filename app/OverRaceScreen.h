#pragma once
// What the screens shown over a race share: the race's sprites lie under them; the race and the
// wreck run the race's world and its dashboard; the pause and the in-race menu hold the race screen
// beneath (the race or the wreck) and go back to it as it was.

#include "app/Screen.h"
#include "race/RaceControl.h"

#include <string>

namespace app {

// A race clock as shown: minutes, then seconds and hundredths in two digits ("1:05:09").
std::string ClockText(int32_t minutes, int32_t seconds, int32_t hundredths);

// Place, clock, lives and score of the form's race on the race's bottom panel (also for a replay
// shown without the race screens).
void DrawRaceHud(TForm1& form);

class TOverRaceScreen : public TScreen {
 public:
  using TScreen::TScreen;
  bool OverRace() const override { return true; }

 protected:
  void DrawRaceHud() { app::DrawRaceHud(Form); }
};

// The race and the wreck: frames in which the race's world goes on.
class TRaceWorldScreen : public TOverRaceScreen {
 public:
  using TOverRaceScreen::TOverRaceScreen;

 protected:
  // The two halves of the picture: the sprites as the previous frame left them, and over what the
  // screen adds, the dashboard; the results open when the finish's run-on is over.
  void DrawRaceWorld();
  void EndRaceWorldFrame(game::TRaceStep step);
  // Escape (the in-race menu) and P (pause); true when one of them changed the screen.
  bool RaceMenuKeys();
};

// The pause and the in-race menu: the race screen beneath waits, its frame counter shown.
class THeldRaceScreen : public TOverRaceScreen {
 public:
  using TOverRaceScreen::TOverRaceScreen;
  int32_t SlideFrame() const override;

 protected:
  // As the screen opens over the race or the wreck: which of them, and whether the clock ran.
  void HoldRaceScreen();
  // Once this screen is left: back to the race screen as it was.
  void ReturnToHeldRaceScreen();

 private:
  uint8_t heldState_ = 0;
  bool heldClock_ = false;
};

}  // namespace app
