#pragma once
// The question whether to clear the high-score table (state 9).

#include "app/Screen.h"
#include "app/ScreenState.h"

namespace app {

class TClearHighScoresScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssClearHighScores;
  explicit TClearHighScoresScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;
};

}  // namespace app
