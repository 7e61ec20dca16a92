#pragma once
// The in-race menu (state 0), over the race or the wreck: leave the race?

#include "app/OverRaceScreen.h"
#include "app/ScreenState.h"

namespace app {

class TQuitRaceScreen final : public THeldRaceScreen {
 public:
  static constexpr uint8_t kState = ssQuitRace;
  explicit TQuitRaceScreen(TForm1& form) : THeldRaceScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

 private:
  // "No": straight back, the race keeps everything it has.
  void ResumeRace(bool clickSound = true);
  // "Yes": the race is left for the main menu.
  void QuitRace();
};

}  // namespace app
