// The question whether to clear the high-score table (state 9); Enter keeps it.

#include "app/ClearHighScoresScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"

namespace app {

namespace {
constexpr int kKeepButton = 1;
}  // namespace

void TClearHighScoresScreen::Enter() {
  Form.ClearKeysReleased();
  Form.SetScreenState(ssClearHighScores);
  NewPage();
  AddPageButton(*Form.OmegaImageList1, "b_yes", 278, 327, [this] {
    Form.HighScores.Reset();
    Form.LeaveState(ssClearHighScores);
    Form.PlaySound("check");
    Form.EnterState(ssHighScores);
  });
  AddPageButton(*Form.OmegaImageList1, "b_no", 415, 378, [this] {
    Form.LeaveState(ssClearHighScores);
    Form.PlaySound("check");
    Form.EnterState(ssHighScores);
  });
  MenuPicture = MakeMenuPicture(60, 90, 22, "scr_clearhiscr", "clearhiscr");
}

void TClearHighScoresScreen::Frame() {
  if (EscapeTo(ssHighScores)) return;
  // Enter keeps the table unless "yes" is highlighted: losing it takes a deliberate choice.
  if (PageKeys(PageButtons[kKeepButton]) && Form.ScreenState != kState) return;
  Form.BeginMenuFrame(*Form.OmegaImageList1, "undermenu", 0);
  Form.OmegaSprite1->FreeDead();
  Form.UpdateSprites(0);
  Form.OmegaSprite1->DrawAll();
  Form.OmegaGUI1->Draw();
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void TClearHighScoresScreen::Leave() {
  KillMenuPicture();
  Form.OmegaSprite1->FreeDead();
  FreePage();
}

}  // namespace app
