// The closing screen (state 28): links beside the game and an exit button behind a countdown. The
// window may close only here, once the countdown is over.

#include "app/ExitScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaGUI.h"

namespace app {

void TExitScreen::Enter() {
  Form.SetScreenState(ssExitScreen);
  // Where the pointer is now; from here on only its moves change the highlight.
  Form.Application.Backend().MousePosition(pointerX_, pointerY_);
  Form.ExitScreen->UpdateHover(pointerX_, pointerY_);
  Form.OmegaScreen1->SetShowMouseCursor(true);
  // The exit screen takes its clicks through the form, not through the widgets.
  Form.OmegaGUI1->Detach();
  if (!Form.ExitScreen->HasContent) {
    Form.ExitScreen->HoldFrames = 0;
    Form.Close();
  }
}

void TExitScreen::Frame() {
  Form.ExitScreen->AdvanceCountdown();
  // The keyboard: Up, Down and Tab move the highlight; Enter presses it (the exit button when none
  // is highlighted); Esc is the exit button. Each works once the countdown allows.
  using namespace platform::vk;
  auto take = [this](int key) {
    if (!Form.KeysReleased[key]) return false;
    Form.KeysReleased[key] = false;
    return true;
  };
  if (take(kUp)) Form.ExitScreen->MoveHighlight(-1);
  if (take(kDown)) Form.ExitScreen->MoveHighlight(1);
  if (take(kTab)) Form.ExitScreen->MoveHighlight(Form.KeysDown[kShift] ? -1 : 1);
  if (take(kReturn) || take(kSpace)) Form.ExitScreen->PressHighlighted();
  if (take(kEscape)) Form.Close();
  if (Form.Closed()) return;
  Form.OmegaScreen1->Clear(0, 0, 0, 0);
  Form.OmegaScreen1->BeginScene();
  int x = 0, y = 0;
  Form.Application.Backend().MousePosition(x, y);
  // The pointer takes the highlight only when it moves, so the keyboard's stays put.
  if (x != pointerX_ || y != pointerY_) Form.ExitScreen->UpdateHover(x, y);
  pointerX_ = x;
  pointerY_ = y;
  Form.ExitScreen->DrawScreen();
  Form.Cursor->Update(0);
  Form.Cursor->Draw();
  Form.OmegaScreen1->EndScene();
}

void TExitScreen::Click(int x, int y) {
  Form.ExitScreen->UpdateHover(x, y);
  pointerX_ = x;
  pointerY_ = y;
  Form.ExitScreen->ActivateHovered();
}

}  // namespace app
