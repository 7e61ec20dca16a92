/*
 * Declares the screen that shows the form's high-score table: Enter builds the page, Frame draws
 * it and Leave releases it.
 */
#pragma once
// The local high-score table (state 8).

#include "app/Screen.h"
#include "app/ScreenState.h"

namespace app {

class THighScoresScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssHighScores;
  explicit THighScoresScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

 private:
  void DrawTable();
};

}  // namespace app
