// The local high-score table (state 8), and the entry of a score into it.

#include "app/HighScoresScreen.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "engine/OmegaButton.h"
#include "online/ScoreClient.h"

namespace app {

namespace {
constexpr int32_t kFirstRowY = 213;
constexpr int32_t kRowHeight = 17;
constexpr int32_t kRankCentreX = 244;
constexpr int32_t kNameCentreX = 380;
constexpr int32_t kScoreCentreX = 540;
constexpr uint8_t kTableRed = 21, kTableGreen = 16, kTableBlue = 137;
// Slot of b_back in PageButtons, the third button added in Enter. Adding or moving a button ahead
// of it changes this number.
constexpr int kBackButton = 2;
}  // namespace

// Changes the table in memory only; nothing is written to disk here.
bool TForm1::RecordScore() {
  return HighScores.Record(Race->Score, PlayerName);
}

void THighScoresScreen::DrawTable() {
  Form.OmegaFont1->SetFont("Gungsuh", 11, engine::fsBold);
  Form.SetFontColor(*Form.OmegaFont1, kTableRed, kTableGreen, kTableBlue);
  for (int i = 1; i <= THighScoreTable::kRows; ++i) {
    const THighScoreRow& row = Form.HighScores.Rows[i - 1];
    // Since i starts at 1, the first row is drawn at 213 + 17 = 230 and the tenth at 213 + 170 =
    // 383.
    const int32_t y = kFirstRowY + kRowHeight * i;
    Form.DrawCentredText(*Form.OmegaFont1, kRankCentreX, y, row.RankText);
    Form.DrawCentredText(*Form.OmegaFont1, kNameCentreX, y, row.NameText);
    Form.DrawCentredText(*Form.OmegaFont1, kScoreCentreX, y, row.ScoreText);
  }
}

void THighScoresScreen::Enter() {
  Form.ClearKeysReleased();
  Form.SetScreenState(ssHighScores);
  NewPage();
  AddPageButton(*Form.OmegaImageList1, "b_clrhiscr", 331, 457, [this] {
    Form.PlaySound("check");
    Form.LeaveState(ssHighScores);
    Form.EnterState(ssClearHighScores);
  });
  AddPageButton(*Form.OmegaImageList1, "b_viewwhiscr", 331, 436, [this] {
    Form.PlaySound("check");
    // Unlike the other two buttons, this one does not leave the state, so the handler itself keeps
    // the page in place.
    online::ShowOnlineScores(Form.ScoreSubmission->Settings);
  });
  AddPageButton(*Form.OmegaImageList1, "b_back", 116, 435, [this] {
    Form.LeaveState(ssHighScores);
    Form.PlaySound("check");
    Form.EnterState(ssMainMenu);
  });
  MenuPicture = MakeMenuPicture(60, 90, 20, "scr_hiscr", "scrHiscr");
  Form.UpdateSprites(0.00001f);
}

void THighScoresScreen::Frame() {
  if (EscapeTo(ssMainMenu)) return;
  // The button passed is the one Enter presses when nothing is highlighted. A key may run a
  // handler that leaves this screen, and drawing must then stop because its page is gone. A key
  // that keeps the state still needs its frame drawn, hence the second test.
  if (PageKeys(PageButtons[kBackButton]) && Form.ScreenState != kState) return;
  Form.BeginMenuFrame(*Form.OmegaImageList1, "undermenu", 0);
  Form.OmegaSprite1->DrawAll();
  Form.OmegaSprite1->FreeDead();
  Form.UpdateSprites(0);
  Form.OmegaGUI1->Draw();
  // Comes after the sprites so that the text lies on top of the panel picture.
  DrawTable();
  Form.DrawCursor();
  Form.OmegaScreen1->EndScene();
}

void THighScoresScreen::Leave() {
  // The picture is killed before FreeDead runs, so that the sweep can remove it in this same call.
  FreePage();
  KillMenuPicture();
  Form.OmegaSprite1->FreeDead();
}

}  // namespace app
