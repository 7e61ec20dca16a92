#pragma once
// The first player (state 1): the name entry shown while no profile exists.

#include "app/Screen.h"
#include "app/ScreenState.h"

namespace app {

class TFirstPlayerScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssFirstPlayer;
  explicit TFirstPlayerScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

 private:
  // Makes the first profile from the name typed and goes to the main menu.
  void CreatePlayer();
};

}  // namespace app
