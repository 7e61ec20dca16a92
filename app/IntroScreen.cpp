// The start-up logos (state 3): 485 frames that cannot be skipped.

#include "app/Form1.h"

namespace app {

namespace {
constexpr int32_t kIntroLastFrame = TForm1::kIntroFrames - 1;
}

void TForm1::EnterIntro() {
  // Keys are not cleared and the counter is not reset: it is 0 from start-up.
  ScreenState = ssIntro;
  PlaySound("begin");
}

void TForm1::IntroFrame() {
  const int32_t f = MenuSlideFrame;
  DrawBlankFrame();
  MenuSlideFrame = f + 1;
  if (f == kIntroLastFrame) {
    LeaveState(ssIntro);
    EnterState(Profiles.PlayerCount > 0 ? ssMainMenu : ssFirstPlayer);
  }
}

void TForm1::LeaveIntro() {}

}  // namespace app
