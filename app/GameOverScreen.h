#pragma once
// Game over (state 13): the last life lost, shown for a while, then the final score.

#include "app/OverRaceScreen.h"
#include "app/ScreenState.h"

namespace app {

class TGameOverScreen final : public TOverRaceScreen {
 public:
  static constexpr uint8_t kState = ssGameOver;
  explicit TGameOverScreen(TForm1& form) : TOverRaceScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;
};

}  // namespace app
