// The question whether to leave the game (state 10). "Yes" saves settings and progress and goes to
// the closing screen.

#include "app/Form1.h"
#include "app/MenuSprites.h"

namespace app {

void TForm1::EnterExitConfirm() {
  ClearKeysReleased();
  ScreenState = ssExitConfirm;
  NewPage();
  AddPageButton(*OmegaImageList1, "b_yes", 278, 327, [this] { ExitGame(); });
  AddPageButton(*OmegaImageList1, "b_no", 415, 378, [this] {
    LeaveState(ssExitConfirm);
    PlaySound("check");
    EnterState(ssMainMenu);
  });
  MenuPicture = MakeMenuPicture(55, 80, 500, "scr_ExitTheGame", "exitthegame");
  MenuSlideFrame = 0;
}

void TForm1::ExitConfirmFrame() {
  if (EscapeTo(ssExitConfirm, ssMainMenu)) return;
  if (KeysReleased[platform::vk::kReturn]) {
    KeysReleased[platform::vk::kReturn] = false;
    ExitGame();
    return;
  }
  BeginMenuFrame(*OmegaImageList1, "undermenu", 1);
  OmegaSprite1->DrawAll();
  if (MenuPicture != nullptr) MenuPicture->Draw();
  OmegaGUI1->Draw();
  OmegaSprite1->UpdateAll(0);
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveExitConfirm() {
  FreePage();
  KillMenuPicture();
  OmegaSprite1->FreeDead();
}

void TForm1::ExitGame() {
  WriteSettings();
  WriteProgress();
  LeaveState(ssExitConfirm);
  EnterState(ssExitScreen);
}

}  // namespace app
