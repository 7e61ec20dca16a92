#pragma once
// The race's results (state 16), over the finished race: the lines one by one, the bonus counted
// into the score, then the way on to the next race.

#include "app/OverRaceScreen.h"
#include "app/ScreenState.h"

namespace app {

class TRaceOverScreen final : public TOverRaceScreen {
 public:
  static constexpr uint8_t kState = ssRaceOver;
  explicit TRaceOverScreen(TForm1& form) : TOverRaceScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

  static constexpr int32_t kResultLines = 4;
  // Result lines shown so far (the race's dump shows them).
  int32_t ResultsStep = 0;
  // The one button, shown once the bonus has been counted.
  engine::TOmegaButton* NextRaceButton = nullptr;

 private:
  // On to the next race of the career.
  void NextRace();
  // The GUI's count of mouse presses seen (a click skips the count).
  uint32_t clicksSeen_ = 0;
};

}  // namespace app
