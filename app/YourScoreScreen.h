#pragma once
// The final score of the career (state 25); its button shows after a while.

#include "app/OverRaceScreen.h"
#include "app/ScreenState.h"

namespace app {

class TYourScoreScreen final : public TOverRaceScreen {
 public:
  static constexpr uint8_t kState = ssYourScore;
  explicit TYourScoreScreen(TForm1& form) : TOverRaceScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;
};

}  // namespace app
