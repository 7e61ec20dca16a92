// The closing screen (state 28): links beside the game and an exit button behind a countdown. The
// window may close only here, once the countdown is over.

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaGUI.h"

namespace app {

void TForm1::EnterExitScreen() {
  SetScreenState(ssExitScreen);
  // Where the pointer is now; from here on only its moves change the highlight.
  Application.Backend().MousePosition(ExitPointerX_, ExitPointerY_);
  ExitScreen->UpdateHover(ExitPointerX_, ExitPointerY_);
  OmegaScreen1->SetShowMouseCursor(true);
  // The exit screen takes its clicks through the form, not through the widgets.
  OmegaGUI1->Detach();
  if (!ExitScreen->HasContent) {
    ExitScreen->HoldFrames = 0;
    Close();
  }
}

void TForm1::ExitScreenFrame() {
  ExitScreen->AdvanceCountdown();
  // The keyboard: Up, Down and Tab move the highlight; Enter presses it (the exit button when none
  // is highlighted); Esc is the exit button. Each works once the countdown allows.
  using namespace platform::vk;
  auto take = [this](int key) {
    if (!KeysReleased[key]) return false;
    KeysReleased[key] = false;
    return true;
  };
  if (take(kUp)) ExitScreen->MoveHighlight(-1);
  if (take(kDown)) ExitScreen->MoveHighlight(1);
  if (take(kTab)) ExitScreen->MoveHighlight(KeysDown[kShift] ? -1 : 1);
  if (take(kReturn) || take(kSpace)) ExitScreen->PressHighlighted();
  if (take(kEscape)) Close();
  if (Closed()) return;
  OmegaScreen1->Clear(0, 0, 0, 0);
  OmegaScreen1->BeginScene();
  int x = 0, y = 0;
  Application.Backend().MousePosition(x, y);
  // The pointer takes the highlight only when it moves, so the keyboard's stays put.
  if (x != ExitPointerX_ || y != ExitPointerY_) ExitScreen->UpdateHover(x, y);
  ExitPointerX_ = x;
  ExitPointerY_ = y;
  ExitScreen->DrawScreen();
  Cursor->Update(0);
  Cursor->Draw();
  OmegaScreen1->EndScene();
}

}  // namespace app
