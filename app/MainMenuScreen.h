#pragma once
// The main menu (state 4): eight buttons, the greeting and the small logo.

#include "app/Screen.h"
#include "app/ScreenState.h"

namespace app {

class TMainMenuScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssMainMenu;
  explicit TMainMenuScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;
};

}  // namespace app
