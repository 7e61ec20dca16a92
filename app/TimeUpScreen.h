#pragma once
// The race clock ran out (state 24): shown for a while over the race, then the final score.

#include "app/OverRaceScreen.h"
#include "app/ScreenState.h"

namespace app {

class TTimeUpScreen final : public TOverRaceScreen {
 public:
  static constexpr uint8_t kState = ssTimeUp;
  explicit TTimeUpScreen(TForm1& form) : TOverRaceScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;
};

}  // namespace app
