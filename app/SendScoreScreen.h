#pragma once
// The offer to send the final score to the score server (state 26). Either answer records the
// score locally; "yes" also sends it, in the background.

#include "app/OverRaceScreen.h"
#include "app/ScreenState.h"

namespace app {

class TSendScoreScreen final : public TOverRaceScreen {
 public:
  static constexpr uint8_t kState = ssSendScore;
  explicit TSendScoreScreen(TForm1& form) : TOverRaceScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

 private:
  // The answer: the score recorded (and sent with send), the race left, the menus again.
  void FinishGame(bool send);
  void SubmitScore();
};

}  // namespace app
