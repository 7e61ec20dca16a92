#pragma once
// The question whether to delete the highlighted profile (state 23); Enter keeps it.

#include "app/Screen.h"
#include "app/ScreenState.h"

namespace app {

class TDeletePlayerScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssDeletePlayer;
  explicit TDeletePlayerScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

 private:
  void DeletePlayer();
};

}  // namespace app
