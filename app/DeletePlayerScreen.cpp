// The question whether to delete the highlighted profile (state 23).

#include "app/DeletePlayerScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "app/ProfileLayout.h"
#include "engine/OmegaButton.h"

namespace app {

using namespace profile_layout;

namespace {
// Counts the buttons in the order Enter adds them, "yes" 0 and "no" 1. Swapping the two calls
// without changing this would make Enter delete the profile.
constexpr int kKeepButton = 1;
constexpr int32_t kDeleteNameCentreX = 400;
constexpr int32_t kDeleteNameY = 280;
}  // namespace

void TDeletePlayerScreen::Enter() {
  Form.ClearKeysReleased();
  Form.SetScreenState(ssDeletePlayer);
  Form.BuildEditFont(kNameFontSize, kNameRed, kNameGreen, kNameBlue);
  Form.OmegaFont1->SetFont("Gungsuh", 28, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont1, kNameRed, kNameGreen, kNameBlue);
  NewPage();
  AddPageButton(*Form.OmegaImageList1, "b_yes", 278, 327, [this] { DeletePlayer(); });
  AddPageButton(*Form.OmegaImageList1, "b_no", 415, 378, [this] {
    Form.LeaveState(ssDeletePlayer);
    Form.PlaySound("check");
    Form.EnterState(ssPlayers);
  });
  MenuPicture = MakeMenuPicture(kPanelX, kPanelY, kPanelZ, "scr_delete", "scr_Delete");
  Form.UpdateSprites(0.00001f);
}

void TDeletePlayerScreen::Frame() {
  if (EscapeTo(ssPlayers)) return;
  // Enter keeps the profile unless "yes" is highlighted.
  if (PageKeys(PageButtons[kKeepButton]) && Form.ScreenState != kState) return;
  Form.BeginMenuFrame(*Form.OmegaImageList1, "undermenu", 0);
  Form.OmegaSprite1->FreeDead();
  Form.UpdateSprites(0);
  Form.OmegaSprite1->DrawAll();
  Form.OmegaGUI1->Draw();
  const int32_t h = Form.Profiles.PlayerCursor;
  // A cursor outside the table shows no name instead of reading beyond Players.
  if (h >= 0 && h < TPlayerTable::kMaxPlayers) {
    Form.DrawCentredText(*Form.OmegaFont1, kDeleteNameCentreX, kDeleteNameY, Form.Profiles.Players[h].Name);
  }
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void TDeletePlayerScreen::Leave() {
  FreePage();
  // The picture is killed first so that FreeDead finds it among the dead sprites.
  KillMenuPicture();
  Form.OmegaSprite1->FreeDead();
}

void TDeletePlayerScreen::DeletePlayer() {
  Form.Profiles.DeleteHighlighted();
  // The deleted profile may have been the current one, so the name is taken from the table again
  // before the players screen opens.
  Form.PlayerName = Form.Profiles.CurrentName();
  Form.LeaveState(ssDeletePlayer);
  Form.PlaySound("check");
  Form.EnterState(ssPlayers);
}

}  // namespace app
