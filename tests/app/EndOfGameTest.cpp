// The screens over a race and the end of a game: game over, the final score with its delays, the
// send-score question and where the score lands; the in-race menu; the help pages' bounds.

#include "tests/app/MenuFixture.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "platform/Backend.h"

namespace menu_test {
namespace {

using namespace platform::vk;

class EndOfGameTest : public MenuFixture {
 protected:
  // A career started from the truck screen (the race pictures are loaded then).
  void StartCareer() {
    ToMainMenu();
    Click("b_stgame");
    Click("bc_race");
    ASSERT_FALSE(Form().GameImagesPending);
  }
  // The last truck lost: the race enters the game-over screen itself.
  void EndCareer(int score) {
    Form().Race->Score = score;
    Form().EnterState(app::ssGameOver);
  }
  bool ScoreShown() { return Texts().find(std::to_string(Form().Race->Score)) != std::string::npos; }
  bool NextAvailable() {
    int x = 0, y = 0;
    return app::FindPageButton(Form(), "bro_next", x, y);
  }
  // Through the final score to the send-score question.
  void ToSendScore(int score) {
    EndCareer(score);
    ASSERT_TRUE(game.RunUntil([&] { return NextAvailable(); }, 500));
    Click("bro_next");
    ASSERT_EQ(State(), app::ssSendScore);
  }
};

TEST_F(EndOfGameTest, ScoreAppearsAfter101FramesAndNextAfter201) {
  StartCareer();
  EndCareer(2750);
  EXPECT_EQ(Form().TopScreen()->GamePicture->Name(), "yourscoreis");
  game.RunFrames(199);
  EXPECT_EQ(State(), app::ssGameOver);
  game.RunFrames(1);
  ASSERT_EQ(State(), app::ssYourScore);
  EXPECT_TRUE(Form().Cursor->Visible);

  game.RunFrames(101);
  EXPECT_FALSE(ScoreShown()) << Texts();
  game.RunFrames(1);
  EXPECT_TRUE(ScoreShown()) << Texts();
  game.RunFrames(97);
  EXPECT_FALSE(NextAvailable());
  // Keys do nothing here (frames 200 and 201).
  Key(kEscape);
  Key(kReturn);
  EXPECT_EQ(State(), app::ssYourScore);
  EXPECT_FALSE(NextAvailable());  // 201 frames have run
  game.RunFrames(1);
  EXPECT_TRUE(NextAvailable());
  Click("bro_next");
  EXPECT_EQ(State(), app::ssSendScore);
  EXPECT_EQ(Form().TopScreen()->GamePicture->Name(), "sendscore");
}

TEST_F(EndOfGameTest, TheAnswerRecordsTheScoreWhereItBelongs) {
  struct Case {
    const char* what;
    int score;
    bool send;
    int state;          // where the game returns to
    int row;            // row that takes the player's name (0: none)
    const char* tenth;  // the last row's score afterwards
  };
  const Case cases[] = {
      {"below every row: the table stays", 99, false, app::ssMainMenu, 0, "100"},
      {"equal to the tenth row: it takes that row", 100, false, app::ssHighScores, 10, "100"},
      {"a new best: everything moves down", 5000, true, app::ssHighScores, 1, "200"},
      {"equal to the fifth: placed above it", 600, false, app::ssHighScores, 5, "200"},
  };
  StartCareer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form().HighScores.Reset();
    ToSendScore(c.score);
    Click(c.send ? "b_yes1" : "b_no1");
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(Form().TopScreen()->GamePicture, nullptr);
    EXPECT_EQ(Form().OmegaGUI1->Lists().size(), 1u);
    const auto& rows = Form().HighScores.Rows;
    for (int i = 1; i <= 10; ++i) {
      EXPECT_EQ(rows[i - 1].RankText, std::to_string(i));
      EXPECT_EQ(rows[i - 1].NameText == Form().PlayerName, i == c.row) << i;
    }
    if (c.row > 0) {
      EXPECT_EQ(rows[c.row - 1].ScoreText, std::to_string(c.score));
    }
    EXPECT_EQ(rows[9].ScoreText, c.tenth);
    if (c.state == app::ssHighScores) {
      game.RunFrames(1);
      EXPECT_NE(Texts().find(std::to_string(c.score)), std::string::npos) << Texts();
      Key(kEscape);
    }
    ASSERT_EQ(State(), app::ssMainMenu);
    // Back on the menu, the lights are there again.
    EXPECT_NE(Form().MenuLights[0], nullptr);
    Click("b_stgame");
    Click("bc_race");
  }
}

TEST_F(EndOfGameTest, SendingWithoutAServerSaysSoOnTheNextScreen) {
  StartCareer();
  ToSendScore(2000);
  Click("b_yes1");
  EXPECT_EQ(State(), app::ssHighScores);  // recorded before it is sent
  game.RunFrames(2);
  ASSERT_EQ(game.Backend().MessageBoxes().size(), 1u);
  EXPECT_EQ(game.Backend().MessageBoxes()[0].text, "Can't connect to server!");
}

TEST_F(EndOfGameTest, InRaceMenuResumesOrQuits) {
  StartCareer();
  Form().EnterState(app::ssQuitRace);
  EXPECT_EQ(Form().TopScreen()->GamePicture->Name(), "menuexitgame");
  EXPECT_TRUE(Form().Cursor->Visible);
  // Esc before the start signal: back to the race without its clock.
  Key(kEscape);
  EXPECT_EQ(State(), app::ssRace);
  EXPECT_FALSE(Form().RaceTimer->Enabled());
  EXPECT_FALSE(Form().Cursor->Visible);
  EXPECT_EQ(Form().TopScreen()->GamePicture, nullptr);

  Form().EnterState(app::ssQuitRace);
  Form().Race->Score = 1234;
  Click("b_yes1");
  EXPECT_EQ(State(), app::ssMainMenu);
  EXPECT_EQ(Form().HighScores.Rows[0].ScoreText, "1000");  // a quit race is not recorded
  EXPECT_NE(Form().MenuLights[0], nullptr);
}

TEST_F(EndOfGameTest, HelpPagesStopAtTheFirstAndTheLast) {
  ToMainMenu();
  Click("b_help");
  // On the first page "previous" is greyed and does nothing, nor does Left.
  int x = 0, y = 0;
  EXPECT_FALSE(app::FindPageButton(Form(), "b_prev", x, y));
  Key(kLeft);
  EXPECT_EQ(Form().HelpPage, 1);
  EXPECT_EQ(Form().TopScreen()->MenuPicture->Image()->Name, "scr_help");
  const char* pages[] = {"scr_help", "scr_help2", "scr_help3", "scr_help4"};
  for (int i = 1; i <= 3; ++i) {
    Click("b_next");
    EXPECT_EQ(Form().HelpPage, i + 1);
    EXPECT_EQ(Form().TopScreen()->MenuPicture->Image()->Name, pages[i]);
    EXPECT_EQ(Form().TopScreen()->MenuPicture->Width(),
              Form().TopScreen()->MenuPicture->Image()->ImageWidth());
  }
  // On the last page "next" is greyed; Right and Enter stay there.
  EXPECT_FALSE(app::FindPageButton(Form(), "b_next", x, y));
  Key(kRight);
  Key(kReturn);
  EXPECT_EQ(Form().HelpPage, 4);
  EXPECT_EQ(Form().TopScreen()->MenuPicture->Image()->Name, "scr_help4");
  EXPECT_TRUE(app::FindPageButton(Form(), "b_prev", x, y));
  Click("b_prev");
  EXPECT_EQ(Form().HelpPage, 3);
  EXPECT_EQ(Form().TopScreen()->MenuPicture->Image()->Name, "scr_help3");
  // Every visit starts on the first page.
  Key(kEscape);
  Click("b_help");
  EXPECT_EQ(Form().HelpPage, 1);
}

TEST_F(EndOfGameTest, ClearingTheTableAsksFirst) {
  ToMainMenu();
  Form().HighScores.Record(3000, Form().PlayerName);
  Click("b_hiscr");
  Click("b_clrhiscr");
  EXPECT_EQ(State(), app::ssClearHighScores);
  Click("b_no");
  EXPECT_EQ(Form().HighScores.Rows[0].ScoreText, "3000");
  Click("b_clrhiscr");
  Key(kEscape);
  EXPECT_EQ(State(), app::ssHighScores);
  EXPECT_EQ(Form().HighScores.Rows[0].ScoreText, "3000");
  Click("b_clrhiscr");
  Click("b_yes");
  EXPECT_EQ(State(), app::ssHighScores);
  EXPECT_EQ(Form().HighScores.Rows[0].ScoreText, "1000");
  EXPECT_EQ(Form().HighScores.Rows[0].NameText, "Anonymous");
}

}  // namespace
}  // namespace menu_test
