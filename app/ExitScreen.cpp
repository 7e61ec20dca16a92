// The closing screen (state 28): links beside the game and an exit button behind a countdown. The
// window may close only here, once the countdown is over.

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaGUI.h"

namespace app {

void TForm1::EnterExitScreen() {
  ScreenState = ssExitScreen;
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
  OmegaScreen1->Clear(0, 0, 0, 0);
  OmegaScreen1->BeginScene();
  int x = 0, y = 0;
  Application.Backend().MousePosition(x, y);
  ExitScreen->UpdateHover(x, y);
  ExitScreen->DrawScreen();
  Cursor->Update(0);
  Cursor->Draw();
  OmegaScreen1->EndScene();
}

}  // namespace app
