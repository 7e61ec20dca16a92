#pragma once
// The question whether to leave the game (state 10). Asked from the main menu it takes the menu's
// place; asked anywhere else (a close request) it opens over the screen shown, which waits beneath
// as it stands: "no" takes the question off and that screen goes on (a race in its pause).

#include "app/Screen.h"
#include "app/ScreenState.h"

namespace app {

class TExitConfirmScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssExitConfirm;
  explicit TExitConfirmScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;
  void Leave() override;

  // The screen beneath, or null when the question took the main menu's place.
  TScreen* Covered() const { return covered_; }

 private:
  // "Yes": settings and progress saved, the closing screen.
  void Yes();
  // "No" (or Esc): back to the main menu, or to the screen beneath.
  void No(bool escape);

  TScreen* covered_ = nullptr;
  // What the question changed for the screen beneath: the race clock stops, the pointer shows.
  bool coveredClock_ = false;
  bool coveredCursor_ = true;
};

}  // namespace app
