// The local high-score table (state 8) and the question whether to clear it (state 9).

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "online/ScoreClient.h"

namespace app {

namespace {
// Rows are counted from 1 when drawn, so the first lands at 213 + 17 = 230, one row height below
// this value.
constexpr int32_t kFirstRowY = 213;
constexpr int32_t kRowHeight = 17;
constexpr int32_t kRankCentreX = 244;
constexpr int32_t kNameCentreX = 380;
constexpr int32_t kScoreCentreX = 540;
constexpr uint8_t kTableRed = 21, kTableGreen = 16, kTableBlue = 137;
// Position in PageButtons, counted from 0 in the order EnterHighScores adds them: clear, online
// scores, back. Adding or reordering buttons there means changing this too.
constexpr int kBackButton = 2;
// The "no" button, added second by EnterClearHighScores.
constexpr int kKeepButton = 1;
}  // namespace

void TForm1::ResetHighScores() {
  HighScores.Reset();
}

bool TForm1::RecordScore() {
  return HighScores.Record(Race->Score, PlayerName);
}

void TForm1::DrawHighScores() {
  OmegaFont1->SetFont("Gungsuh", 11, engine::fsBold);
  SetFontColor(*OmegaFont1, kTableRed, kTableGreen, kTableBlue);
  for (int i = 1; i <= THighScoreTable::kRows; ++i) {
    // i is the row's place on screen, from 1; the array starts at 0.
    const THighScoreRow& row = HighScores.Rows[i - 1];
    const int32_t y = kFirstRowY + kRowHeight * i;
    DrawCentredText(*OmegaFont1, kRankCentreX, y, row.RankText);
    DrawCentredText(*OmegaFont1, kNameCentreX, y, row.NameText);
    DrawCentredText(*OmegaFont1, kScoreCentreX, y, row.ScoreText);
  }
}

void TForm1::EnterHighScores() {
  ClearKeysReleased();
  SetScreenState(ssHighScores);
  NewPage();
  AddPageButton(*OmegaImageList1, "b_clrhiscr", 331, 457, [this] {
    PlaySound("check");
    LeaveState(ssHighScores);
    EnterState(ssClearHighScores);
  });
  // Unlike its two neighbours this button stays in the state, so the page and its picture are
  // kept.
  AddPageButton(*OmegaImageList1, "b_viewwhiscr", 331, 436, [this] {
    PlaySound("check");
    online::ShowOnlineScores(ScoreSubmission->Settings);
  });
  AddPageButton(*OmegaImageList1, "b_back", 116, 435, [this] {
    LeaveState(ssHighScores);
    PlaySound("check");
    EnterState(ssMainMenu);
  });
  MenuPicture = MakeMenuPicture(60, 90, 20, "scr_hiscr", "scrHiscr");
  UpdateSprites(0.00001f);
}

void TForm1::HighScoresFrame() {
  if (EscapeTo(ssHighScores, ssMainMenu)) return;
  // When the key press left this state, LeaveHighScores has already freed the page and picture, so
  // nothing more is drawn. A press that stays here, such as the online scores button, goes on to
  // draw the frame as usual.
  if (PageKeys(PageButtons[kBackButton]) && ScreenState != ssHighScores) return;
  BeginMenuFrame(*OmegaImageList1, "undermenu", 0);
  OmegaSprite1->DrawAll();
  OmegaSprite1->FreeDead();
  UpdateSprites(0);
  OmegaGUI1->Draw();
  // Drawn after the sprites and buttons so the text lies over the panel, and before the cursor so
  // the cursor stays on top.
  DrawHighScores();
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveHighScores() {
  FreePage();
  KillMenuPicture();
  OmegaSprite1->FreeDead();
}

void TForm1::EnterClearHighScores() {
  ClearKeysReleased();
  SetScreenState(ssClearHighScores);
  NewPage();
  AddPageButton(*OmegaImageList1, "b_yes", 278, 327, [this] {
    // The only path on this page that empties the table; "no" and Escape both go back to it
    // unchanged.
    ResetHighScores();
    LeaveState(ssClearHighScores);
    PlaySound("check");
    EnterState(ssHighScores);
  });
  AddPageButton(*OmegaImageList1, "b_no", 415, 378, [this] {
    LeaveState(ssClearHighScores);
    PlaySound("check");
    EnterState(ssHighScores);
  });
  MenuPicture = MakeMenuPicture(60, 90, 22, "scr_clearhiscr", "clearhiscr");
}

void TForm1::ClearHighScoresFrame() {
  // Once Escape has switched back to the table, this page's buttons are gone, so the frame ends
  // here.
  if (EscapeTo(ssClearHighScores, ssHighScores)) return;
  // Enter keeps the table unless "yes" is highlighted: losing it takes a deliberate choice.
  if (PageKeys(PageButtons[kKeepButton]) && ScreenState != ssClearHighScores) return;
  BeginMenuFrame(*OmegaImageList1, "undermenu", 0);
  OmegaSprite1->FreeDead();
  UpdateSprites(0);
  OmegaSprite1->DrawAll();
  OmegaGUI1->Draw();
  DrawCursor();
  OmegaScreen1->EndScene();
}

void TForm1::LeaveClearHighScores() {
  KillMenuPicture();
  OmegaSprite1->FreeDead();
  FreePage();
}

}  // namespace app
