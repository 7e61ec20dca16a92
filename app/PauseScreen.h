#pragma once
// The pause (state 20), over the race or the wreck: everything waits until P or Esc.

#include "app/OverRaceScreen.h"
#include "app/ScreenState.h"

namespace app {

class TPauseScreen final : public THeldRaceScreen {
 public:
  static constexpr uint8_t kState = ssPause;
  explicit TPauseScreen(TForm1& form) : THeldRaceScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;
};

}  // namespace app
