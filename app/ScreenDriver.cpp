/*
 * Turns a player's action into platform input stamped for the coming frame, then runs that one
 * frame, so the game has received the input when the call returns. Clicks first look a button up
 * by its picture among the form's widgets and aim at its centre, so a hidden or disabled button is
 * refused without a frame being run.
 */
#include "app/ScreenDriver.h"

#include "app/Form1.h"
#include "app/GameHarness.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaGUIList.h"

namespace app {

namespace {
int64_t NextFrame(GameHarness& game) {
  return game.Backend().Frame() + 1;
}
}  // namespace

bool FindPageButton(const TForm1& form, const std::string& imageName, int& x, int& y) {
  // Any page of the widgets: the race screens build theirs as well.
  for (const auto& page : form.OmegaGUI1->Lists()) {
    if (!page->Visible || !page->Enabled) continue;
    for (const auto& widget : page->Items()) {
      const auto* button = dynamic_cast<const engine::TOmegaButton*>(widget.get());
      if (button == nullptr || !button->Visible || !button->Enabled) continue;
      // The normal-state picture names the button whatever tile it shows at the moment, such as
      // its pointer-over look.
      const engine::TImageListItem* image = button->StateImage(engine::TOmegaGUIComponent::kStateNormal);
      if (image == nullptr || image->Name != imageName) continue;
      // An odd size rounds down: Left 412 and Width 75 give x = 449. Without a match x and y keep
      // the caller's values.
      x = button->Left + button->Width / 2;
      y = button->Top + button->Height / 2;
      return true;
    }
  }
  return false;
}

bool ClickPageButton(GameHarness& game, const std::string& imageName) {
  int x = 0, y = 0;
  if (!FindPageButton(game.Form(), imageName, x, y)) return false;
  game.Backend().Click(NextFrame(game), x, y);
  game.RunFrames(1);
  return true;
}

void PressKey(GameHarness& game, int vk) {
  game.Backend().PressKey(NextFrame(game), vk);
  game.RunFrames(1);
}

void TypeText(GameHarness& game, const std::string& utf8) {
  game.Backend().TypeText(NextFrame(game), utf8);
  game.RunFrames(1);
}

void MovePointer(GameHarness& game, int x, int y) {
  platform::Event move;
  move.type = platform::Event::Type::MouseMove;
  move.x = x;
  move.y = y;
  game.Backend().AddEvent(NextFrame(game), move);
  game.RunFrames(1);
}

}  // namespace app
