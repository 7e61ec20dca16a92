// Screens whose contents arrive with the menus: for now they only clear the picture each frame.

#include "app/Form1.h"

namespace app {

void TForm1::EnterFirstPlayer() {
  ClearKeysReleased();
  ScreenState = ssFirstPlayer;
  MenuSlideFrame = 0;
}

void TForm1::FirstPlayerFrame() {
  if (MenuSlideFrame < 80) ++MenuSlideFrame;
  DrawBlankFrame();
}

void TForm1::LeaveFirstPlayer() {}

void TForm1::EnterMainMenu() {
  ScreenState = ssMainMenu;
  ClearKeysReleased();
  MenuSlideFrame = 0;
}

void TForm1::MainMenuFrame() { DrawBlankFrame(); }

void TForm1::LeaveMainMenu() {}

}  // namespace app
