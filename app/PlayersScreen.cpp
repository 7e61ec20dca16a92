// The player list (state 22): the highlight moves over the names, "select" makes the highlighted
// profile the current one.

#include "app/PlayersScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "app/ProfileLayout.h"
#include "engine/OmegaButton.h"
#include "world/ChooseLine.h"

namespace app {

using namespace profile_layout;

namespace {
// The values index PageButtons, so they must follow the order of the AddPageButton calls in Enter.
enum TPlayerButton { kUpButton, kDownButton, kAddButton, kDeleteButton, kBackButton, kSelectButton };
constexpr double kHighlightX = 236;
constexpr double kHighlightY = 203;
constexpr int32_t kNamesCentreX = 405;
// Row i is drawn at 206 + 20 * i, so the tenth name is at 386, above the lower buttons at 434.
constexpr int32_t kNamesTop = 206;
constexpr int32_t kRowHeight = 20;
}  // namespace

void TPlayersScreen::Enter() {
  // Drops releases left from the screen before, so that the key which led here does not act on the
  // list as well.
  Form.ClearKeysReleased();
  Form.SetScreenState(ssPlayers);
  Form.OmegaFont1->SetFont("Arial", 12, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont1, 250, 250, 250);
  NewPage();
  engine::TOmegaImageList& images = *Form.OmegaImageList1;
  AddPageButton(images, "b_up", 206, 209, [this] { HighlightUp(); });
  AddPageButton(images, "b_down", 575, 209, [this] { HighlightDown(); });
  AddPageButton(images, "b_add", 257, 434, [this] {
    // The same limit by which UpdateButtons greys the button: with ten profiles the press does
    // nothing.
    if (Form.Profiles.PlayerCount > TPlayerTable::kMaxPlayers - 1) return;
    Form.LeaveState(ssPlayers);
    Form.PlaySound("check");
    Form.EnterState(ssAddPlayer);
  });
  AddPageButton(images, "b_delete", 408, 434, [this] {
    if (Form.Profiles.PlayerCount <= 0) return;
    Form.LeaveState(ssPlayers);
    Form.PlaySound("check");
    Form.EnterState(ssDeletePlayer);
  });
  AddPageButton(images, "b_back2", 103, 434, [this] {
    Form.PlaySound("check");
    Form.PlayerName = Form.Profiles.CurrentName();
    Form.LeaveState(ssPlayers);
    Form.EnterState(ssMainMenu);
  });
  AddPageButton(images, "b_select", 560, 434, [this] { SelectPlayer(); });
  highlight_ = Form.OmegaSprite1->Make<game::TChooseLine>(*Form.Race, kHighlightX, kHighlightY);
  // The highlight shares the table's own cursor, so the methods that move the cursor need not tell
  // it. The table has to stay in place while the sprite lives.
  highlight_->Cursor = &Form.Profiles.PlayerCursor;
  // The list opens on the current profile, which after an addition is the new one. A highlight
  // moved earlier but never selected is forgotten.
  Form.Profiles.PlayerCursor = Form.Profiles.PlayerIndex;
  UpdateButtons();
  MenuPicture = MakeMenuPicture(kPanelX, kPanelY, kPanelZ, "scr_change", "scr_change");
  Form.UpdateSprites(0.00001f);
}

void TPlayersScreen::Frame() {
  // Clears the flag it finds set, so that one release acts once.
  auto consume = [this](int key) {
    if (!Form.KeysReleased[key]) return false;
    Form.KeysReleased[key] = false;
    return true;
  };
  // With no profile the release is still used up, and the frame goes on to draw.
  if (consume(platform::vk::kEscape)) {
    // Nowhere to go back to while no profile exists.
    if (Form.Profiles.PlayerCount >= 1) {
      Form.PlaySound("check2");
      Form.PlayerName = Form.Profiles.CurrentName();
      Form.LeaveState(ssPlayers);
      Form.EnterState(ssMainMenu);
      return;
    }
  } else if (PageKeys(nullptr, false)) {
    // Up and Down belong to the list here: Tab moves over the buttons, Enter presses the
    // highlighted one.
    return;
  } else if (consume(platform::vk::kReturn)) {
    Form.PlaySound("check2");
    SelectPlayer();
    return;
  } else if (consume(platform::vk::kUp)) {
    if (Form.Profiles.PlayerCursor > 0) Form.PlaySound("check");
    HighlightUp();
    return;
  } else if (consume(platform::vk::kDown)) {
    if (Form.Profiles.PlayerCursor < Form.Profiles.PlayerCount - 1) Form.PlaySound("check");
    HighlightDown();
    return;
  }
  // Reached when no key branch returned. A handled key skips the drawing, so its effect shows on
  // the next frame.
  Form.BeginMenuFrame(*Form.OmegaImageList1, "undermenu", 0);
  Form.OmegaSprite1->FreeDead();
  Form.UpdateSprites(0);
  Form.OmegaSprite1->DrawAll();
  // Runs before the buttons are drawn, so that they match the table as it is in this frame.
  UpdateButtons();
  Form.OmegaGUI1->Draw();
  DrawGreyedButtons();
  const int32_t count = Form.Profiles.PlayerCount;
  // Set on each frame, since Enter leaves the same font object in Arial.
  Form.OmegaFont1->SetFont("Gungsuh", 9, engine::fsBold);
  for (int32_t i = 0; i < count; ++i) {
    // Red marks the current profile, not the highlighted row; the two differ from the moment the
    // cursor moves until SelectPlayer.
    if (i == Form.Profiles.PlayerIndex) {
      Form.SetFontColor(*Form.OmegaFont1, 255, 86, 86);
    } else {
      Form.SetFontColor(*Form.OmegaFont1, kNameRed, kNameGreen, kNameBlue);
    }
    Form.DrawCentredText(*Form.OmegaFont1, kNamesCentreX, kNamesTop + kRowHeight * i,
                         Form.Profiles.Players[i].Name);
  }
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void TPlayersScreen::UpdateButtons() {
  const int32_t count = Form.Profiles.PlayerCount;
  // Moving needs two names. With one profile these two are greyed and the other four are
  // available.
  SetButtonAvailable(PageButtons[kUpButton], count > 1);
  SetButtonAvailable(PageButtons[kDownButton], count > 1);
  SetButtonAvailable(PageButtons[kAddButton], count < TPlayerTable::kMaxPlayers);
  SetButtonAvailable(PageButtons[kDeleteButton], count > 0);
  SetButtonAvailable(PageButtons[kBackButton], count > 0);
  SetButtonAvailable(PageButtons[kSelectButton], count > 0);
}

void TPlayersScreen::Leave() {
  Form.WriteSettings();
  FreePage();
  KillMenuPicture();
  // Killed before FreeDead runs below, and the pointer is dropped so that nothing here keeps the
  // address of a freed sprite.
  if (highlight_ != nullptr) highlight_->Kill();
  highlight_ = nullptr;
  Form.OmegaSprite1->FreeDead();
}

void TPlayersScreen::SelectPlayer() {
  // The index has to move first, because CurrentName looks the name up by it. The screen stays
  // open afterwards.
  Form.Profiles.SelectHighlighted();
  Form.PlayerName = Form.Profiles.CurrentName();
  Form.PlaySound("check");
}

void TPlayersScreen::HighlightUp() {
  Form.PlaySound("check");
  // The table stops the cursor at row 0, so a press on the top row leaves it there.
  Form.Profiles.HighlightUp();
}

void TPlayersScreen::HighlightDown() {
  Form.PlaySound("check");
  Form.Profiles.HighlightDown();
}

}  // namespace app
