#pragma once
// The closing screen (state 28): links beside the game and an exit button behind a countdown. The
// window may close only here, once the countdown is over.

#include "app/Screen.h"
#include "app/ScreenState.h"

namespace app {

class TExitScreen final : public TScreen {
 public:
  static constexpr uint8_t kState = ssExitScreen;
  explicit TExitScreen(TForm1& form) : TScreen(form, kState) {}
  void Enter() override;
  void Frame() override;

  // A left click at x, y: it acts on the link or button under the pointer now.
  void Click(int x, int y);

 private:
  // Where the pointer was when the screen last looked (it follows the pointer only when moved, so
  // that the keyboard's highlight stays).
  int pointerX_ = -1;
  int pointerY_ = -1;
};

}  // namespace app
