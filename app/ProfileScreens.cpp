// The profile screens: the first player (state 1), the player list (22), a new profile (21) and the
// delete confirmation (23). The table's own rules are in TPlayerTable.

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaEdit.h"
#include "world/ChooseLine.h"

namespace app {

namespace {
constexpr int32_t kPanelX = 60;
constexpr int32_t kPanelY = 90;
constexpr int32_t kPanelZ = 20;
// MenuSlideFrame counts up to this in FirstPlayerFrame and then stays there.
constexpr int32_t kSlideFrames = 80;
constexpr int32_t kNameFontSize = 28;
constexpr uint8_t kNameRed = 21, kNameGreen = 16, kNameBlue = 137;
constexpr int32_t kEditX = 200;
constexpr int32_t kEditY = 276;
constexpr int32_t kAddX = 330;
constexpr int32_t kAddY = 426;
// Player list.
enum TPlayerButton { kUpButton, kDownButton, kAddButton, kDeleteButton, kBackButton, kSelectButton };
constexpr double kHighlightX = 236;
constexpr double kHighlightY = 203;
constexpr int32_t kNamesCentreX = 405;
constexpr int32_t kNamesTop = 206;
constexpr int32_t kRowHeight = 20;
// Delete confirmation.
constexpr int kKeepButton = 1;
constexpr int32_t kDeleteNameCentreX = 400;
constexpr int32_t kDeleteNameY = 280;
}  // namespace

// ---- State 1: the first player ----

void TForm1::EnterFirstPlayer() {
  // A release left from the previous state would otherwise be taken as input by this screen's
  // first frame.
  ClearKeysReleased();
  SetScreenState(ssFirstPlayer);
  NewPage();
  AddPageButton(*OmegaImageList1, "b_add", kAddX, kAddY, [this] { CreateFirstPlayer(); });
  BuildEditFont(kNameFontSize, kNameRed, kNameGreen, kNameBlue);
  AddEditBox("e_name", kEditX, kEditY);
  // Set before the Click below, which relies on it to turn typing on.
  EditBox->OnClick = [this](engine::TOmegaGUIComponent*) { EditActive = true; };
  StripPadding(PlayerName);
  // Offers the name already held, while EnterAddPlayer starts with an empty box.
  EditBox->Text = PlayerName;
  // Clicked by the program, so that typing goes into it at once.
  EditBox->Click();
  MenuPicture = MakeMenuPicture(kPanelX, kPanelY, kPanelZ, "scr_add", "scr_add");
  UpdateSprites(0.00001f);
  MenuSlideFrame = 0;
}

void TForm1::FirstPlayerFrame() {
  if (MenuSlideFrame < kSlideFrames) ++MenuSlideFrame;
  BeginMenuFrame(*OmegaImageList1, "undermenu", 1);
  OmegaSprite1->FreeDead();
  UpdateSprites(0);
  OmegaSprite1->DrawAll();
  if (MenuPicture != nullptr) MenuPicture->Draw();
  OmegaGUI1->Draw();
  DrawCursor();
  OmegaScreen1->EndScene();

  // Input is handled after EndScene. CreateFirstPlayer leaves the state and frees the page, so
  // nothing of that page may be drawn after it.
  CaretBlink();
  StepEditFlash();
  // Tab reaches the one button; Enter adds the name either way.
  if (PageKeys(nullptr, false)) return;
  if (KeysReleased[platform::vk::kReturn]) {
    // The release is used up even when the box is empty, so it cannot add a name typed later.
    KeysReleased[platform::vk::kReturn] = false;
    if (EditBox != nullptr && !EditBox->Text.empty()) CreateFirstPlayer();
  } else if (KeysReleased[platform::vk::kBack]) {
    KeysReleased[platform::vk::kBack] = false;
    RemoveLastEditCharacter();
  }
}

void TForm1::LeaveFirstPlayer() {
  WriteSettings();
  FreePage();
  KillMenuPicture();
  OmegaSprite1->FreeDead();
}

void TForm1::CreateFirstPlayer() {
  if (EditBox == nullptr || EditBox->Text.empty()) return;
  // The test above lets a text of spaces through; trimmed it is empty, and the next line stops it.
  // "  ab " is stored as "ab".
  const std::string name = TrimSpaces(EditBox->Text);
  if (name.empty()) return;
  // With the count at 0, Add writes row 0 and makes it current. The table cannot be full then and
  // the name is known not to be empty, so the result of Add needs no check.
  Profiles.PlayerCount = 0;
  Profiles.Add(name);
  PlayerName = name;
  PlaySound("check");
  // The old state is left before the new one is entered: leaving frees the page and the picture,
  // and entering builds them anew.
  LeaveState(ssFirstPlayer);
  EnterState(ssMainMenu);
}

// ---- State 21: a new profile ----

void TForm1::EnterAddPlayer() {
  ClearKeysReleased();
  SetScreenState(ssAddPlayer);
  OmegaFont1->SetFont("Arial", 17, engine::fsBold);
  SetFontColor(*OmegaFont1, 250, 250, 250);
  NewPage();
  AddPageButton(*OmegaImageList1, "b_add", kAddX, kAddY, [this] { AddPlayer(); });
  BuildEditFont(kNameFontSize, kNameRed, kNameGreen, kNameBlue);
  AddEditBox("e_name", kEditX, kEditY);
  EditBox->OnClick = [this](engine::TOmegaGUIComponent*) { EditActive = true; };
  EditBox->Text.clear();
  EditBox->Click();
  // The box is empty here, so the button starts greyed; AddPlayerFrame repeats the test while the
  // player types.
  SetButtonAvailable(PageButtons[0], NameEntered());
  MenuPicture = MakeMenuPicture(kPanelX, kPanelY, kPanelZ, "scr_add", "scr_Add");
  UpdateSprites(0.00001f);
  MenuSlideFrame = 0;
}

void TForm1::AddPlayerFrame() {
  CaretBlink();
  StepEditFlash();
  if (PageKeys(nullptr, false)) return;
  if (KeysReleased[platform::vk::kBack]) {
    // No return here: the frame goes on and draws the shortened name.
    KeysReleased[platform::vk::kBack] = false;
    RemoveLastEditCharacter();
  }
  // Enter without a name is used up here: left standing, it would add the profile the moment a
  // first letter is typed.
  if (KeysReleased[platform::vk::kReturn]) {
    KeysReleased[platform::vk::kReturn] = false;
    if (NameEntered()) {
      AddPlayer();
      // AddPlayer has changed the state, so the rest of this frame would draw a page that is gone.
      return;
    }
  }
  if (EscapeTo(ssAddPlayer, ssPlayers)) return;
  BeginMenuFrame(*OmegaImageList1, "undermenu", 0);
  UpdateSprites(0);
  OmegaSprite1->DrawAll();
  // Comes after the key handling, so that a Backspace which leaves only spaces greys the button in
  // the same frame.
  SetButtonAvailable(PageButtons[0], NameEntered());
  OmegaGUI1->Draw();
  DrawGreyedButtons();
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveAddPlayer() {
  WriteSettings();
  // The focus is given up while the box still exists; FreePage comes next.
  if (EditBox != nullptr) EditBox->Unfocus();
  FreePage();
  KillMenuPicture();
  OmegaSprite1->FreeDead();
}

bool TForm1::NameEntered() const {
  // The same test as in TPlayerTable::Add, so a name that passes here can fail there only because
  // the table is full.
  return EditBox != nullptr && HasNonSpace(EditBox->Text);
}

void TForm1::AddPlayer() {
  // Both the button and Enter end up here. Once past this test Add succeeds, so the sounds and the
  // change of state never follow a refusal.
  if (!NameEntered() || Profiles.Full()) return;
  PlaySound("check");
  Profiles.Add(EditBox->Text);
  // Read back from the table and not from the box, because Add stores the name without its outer
  // spaces.
  PlayerName = Profiles.CurrentName();
  PlaySound("check2");
  LeaveState(ssAddPlayer);
  EnterState(ssPlayers);
}

// ---- State 22: the player list ----

void TForm1::EnterPlayers() {
  ClearKeysReleased();
  SetScreenState(ssPlayers);
  OmegaFont1->SetFont("Arial", 12, engine::fsBold);
  SetFontColor(*OmegaFont1, 250, 250, 250);
  NewPage();
  engine::TOmegaImageList& images = *OmegaImageList1;
  // The order of these six calls gives the buttons their places in PageButtons, which
  // TPlayerButton names.
  AddPageButton(images, "b_up", 206, 209, [this] { HighlightUp(); });
  AddPageButton(images, "b_down", 575, 209, [this] { HighlightDown(); });
  AddPageButton(images, "b_add", 257, 434, [this] {
    if (Profiles.PlayerCount > TPlayerTable::kMaxPlayers - 1) return;
    LeaveState(ssPlayers);
    PlaySound("check");
    EnterState(ssAddPlayer);
  });
  AddPageButton(images, "b_delete", 408, 434, [this] {
    if (Profiles.PlayerCount <= 0) return;
    LeaveState(ssPlayers);
    PlaySound("check");
    // PlayerCursor is left as it is on the way, and it tells the confirmation screen which row to
    // name and delete.
    EnterState(ssDeletePlayer);
  });
  AddPageButton(images, "b_back2", 103, 434, [this] {
    PlaySound("check");
    PlayerName = Profiles.CurrentName();
    LeaveState(ssPlayers);
    EnterState(ssMainMenu);
  });
  AddPageButton(images, "b_select", 560, 434, [this] { SelectPlayer(); });
  PlayerHighlight = OmegaSprite1->Make<game::TChooseLine>(*Race, kHighlightX, kHighlightY);
  PlayerHighlight->Cursor = &Profiles.PlayerCursor;
  // Brings the highlight back to the current profile on each entry, also after a deletion has
  // shifted the rows.
  Profiles.PlayerCursor = Profiles.PlayerIndex;
  UpdatePlayerButtons();
  MenuPicture = MakeMenuPicture(kPanelX, kPanelY, kPanelZ, "scr_change", "scr_change");
  UpdateSprites(0.00001f);
  MenuSlideFrame = 0;
}

void TForm1::PlayersFrame() {
  // Tests and clears in one step, so that a release is not seen again by a later frame.
  auto consume = [this](int key) {
    if (!KeysReleased[key]) return false;
    KeysReleased[key] = false;
    return true;
  };
  if (consume(platform::vk::kEscape)) {
    // Nowhere to go back to while no profile exists.
    if (Profiles.PlayerCount >= 1) {
      PlaySound("check2");
      // Refreshed from the table before the main menu opens, as the "back" button does too.
      PlayerName = Profiles.CurrentName();
      LeaveState(ssPlayers);
      EnterState(ssMainMenu);
      return;
    }
  } else if (PageKeys(nullptr, false)) {
    // Up and Down belong to the list here: Tab moves over the buttons, Enter presses the
    // highlighted one.
    return;
  } else if (consume(platform::vk::kReturn)) {
    PlaySound("check2");
    SelectPlayer();
    return;
  } else if (consume(platform::vk::kUp)) {
    if (Profiles.PlayerCursor > 0) PlaySound("check");
    HighlightUp();
    return;
  } else if (consume(platform::vk::kDown)) {
    if (Profiles.PlayerCursor < Profiles.PlayerCount - 1) PlaySound("check");
    HighlightDown();
    return;
  }
  BeginMenuFrame(*OmegaImageList1, "undermenu", 0);
  OmegaSprite1->FreeDead();
  UpdateSprites(0);
  OmegaSprite1->DrawAll();
  // The count decides which buttons can be used, so it is applied before they are drawn.
  UpdatePlayerButtons();
  OmegaGUI1->Draw();
  DrawGreyedButtons();
  const int32_t count = Profiles.PlayerCount;
  // The names need their own font on every frame: EnterPlayers set this object to Arial 12.
  OmegaFont1->SetFont("Gungsuh", 9, engine::fsBold);
  for (int32_t i = 0; i < count; ++i) {
    // The colour follows PlayerIndex, so moving the highlight recolours nothing until SelectPlayer
    // runs.
    if (i == Profiles.PlayerIndex) {
      SetFontColor(*OmegaFont1, 255, 86, 86);
    } else {
      SetFontColor(*OmegaFont1, kNameRed, kNameGreen, kNameBlue);
    }
    DrawCentredText(*OmegaFont1, kNamesCentreX, kNamesTop + kRowHeight * i, Profiles.Players[i].Name);
  }
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::UpdatePlayerButtons() {
  const int32_t count = Profiles.PlayerCount;
  // At ten profiles only "add" is greyed; at none, only "add" is left.
  SetButtonAvailable(PageButtons[kUpButton], count > 1);
  SetButtonAvailable(PageButtons[kDownButton], count > 1);
  SetButtonAvailable(PageButtons[kAddButton], count < TPlayerTable::kMaxPlayers);
  SetButtonAvailable(PageButtons[kDeleteButton], count > 0);
  SetButtonAvailable(PageButtons[kBackButton], count > 0);
  SetButtonAvailable(PageButtons[kSelectButton], count > 0);
}

void TForm1::LeavePlayers() {
  WriteSettings();
  FreePage();
  KillMenuPicture();
  if (PlayerHighlight != nullptr) PlayerHighlight->Kill();
  // Forgotten before FreeDead, and the null test above makes a second call harmless to the sprite.
  PlayerHighlight = nullptr;
  OmegaSprite1->FreeDead();
}

void TForm1::SelectPlayer() {
  // Copies the cursor into the index before the name is looked up; the other way round PlayerName
  // would keep the former profile's name.
  Profiles.SelectHighlighted();
  PlayerName = Profiles.CurrentName();
  PlaySound("check");
}

void TForm1::HighlightUp() {
  PlaySound("check");
  Profiles.HighlightUp();
}

void TForm1::HighlightDown() {
  PlaySound("check");
  // The table holds the cursor at PlayerCount - 1, the last row in use.
  Profiles.HighlightDown();
}

// ---- State 23: delete a profile ----

void TForm1::EnterDeletePlayer() {
  ClearKeysReleased();
  SetScreenState(ssDeletePlayer);
  BuildEditFont(kNameFontSize, kNameRed, kNameGreen, kNameBlue);
  // Set once for the whole state: DeletePlayerFrame draws the name with this font and colour and
  // sets none itself.
  OmegaFont1->SetFont("Gungsuh", 28, engine::fsBold);
  SetFontColor(*OmegaFont1, kNameRed, kNameGreen, kNameBlue);
  NewPage();
  // "Yes" has to be added first, since kKeepButton takes "no" to be at place 1.
  AddPageButton(*OmegaImageList1, "b_yes", 278, 327, [this] { DeletePlayer(); });
  AddPageButton(*OmegaImageList1, "b_no", 415, 378, [this] {
    LeaveState(ssDeletePlayer);
    PlaySound("check");
    EnterState(ssPlayers);
  });
  MenuPicture = MakeMenuPicture(kPanelX, kPanelY, kPanelZ, "scr_delete", "scr_Delete");
  UpdateSprites(0.00001f);
  MenuSlideFrame = 0;
}

void TForm1::DeletePlayerFrame() {
  if (EscapeTo(ssDeletePlayer, ssPlayers)) return;
  // Enter keeps the profile unless "yes" is highlighted.
  if (PageKeys(PageButtons[kKeepButton]) && ScreenState != ssDeletePlayer) return;
  // Also reached when a page key was handled but the state is still this one, such as a move
  // between the buttons; the page is intact then and can be drawn.
  BeginMenuFrame(*OmegaImageList1, "undermenu", 0);
  OmegaSprite1->FreeDead();
  UpdateSprites(0);
  OmegaSprite1->DrawAll();
  OmegaGUI1->Draw();
  const int32_t h = Profiles.PlayerCursor;
  // The bound is the size of the array, not the count, which is enough to keep the index valid.
  if (h >= 0 && h < TPlayerTable::kMaxPlayers) {
    DrawCentredText(*OmegaFont1, kDeleteNameCentreX, kDeleteNameY, Profiles.Players[h].Name);
  }
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveDeletePlayer() {
  // Settings are not written here, unlike in the other Leave methods. Both answers and Escape lead
  // to the player list, and LeavePlayers writes them.
  FreePage();
  KillMenuPicture();
  OmegaSprite1->FreeDead();
}

void TForm1::DeletePlayer() {
  // With four rows, current 2 and highlighted 1, rows 2 and 3 move up and the current index
  // becomes 1, still the same profile. If the current row itself goes, the one that moves into its
  // place becomes current, or the row above when it was the last.
  Profiles.DeleteHighlighted();
  // After the only profile is deleted this is empty, and the list then does not let Escape leave.
  PlayerName = Profiles.CurrentName();
  LeaveState(ssDeletePlayer);
  PlaySound("check");
  EnterState(ssPlayers);
}

}  // namespace app
