// A player's whole way through the menus, headless, through the platform's input: the logos, the
// first profile typed on the first start, every menu screen opened and left, a second profile
// added, chosen and deleted, a truck chosen, and the way out; then the next start finds it all
// again. The career itself (races, results, the clock running out, the final score) follows in the
// career test.

#include "tests/app/MenuFixture.h"

#include "app/Form1.h"
#include "platform/Backend.h"

namespace menu_test {
namespace {

using namespace platform::vk;

class MenuFlowTest : public MenuFixture {};

TEST_F(MenuFlowTest, APlayerGoesThroughEveryMenuScreenAndLeaves) {
  // The logos run their 485 frames, then the first start asks for a name.
  game.RunFrames(app::TForm1::kIntroFrames - 1);
  ASSERT_EQ(State(), app::ssIntro);
  game.RunFrames(1);
  ASSERT_EQ(State(), app::ssFirstPlayer);

  // Signs outside the name font are refused; spaces around the name go.
  Type("  В€я ¤ ");
  EXPECT_EQ(platform::Cp1251ToUtf8(Form().TopScreen()->EditBox->Text), "  Вя  ");
  Key(kBack);
  Key(kBack);
  Key(kBack);
  Type("ася ");
  Key(kReturn);
  ASSERT_EQ(State(), app::ssMainMenu);
  EXPECT_EQ(Form().PlayerName, Cp("Вася"));
  EXPECT_EQ(Form().Profiles.PlayerCount, 1);
  EXPECT_FALSE(folder.Read("Config.cfg").empty());  // leaving the first-player screen saves
  game.RunFrames(1);
  EXPECT_NE(Texts().find("Hello, Вася!"), std::string::npos) << Texts();

  // Options opened and cancelled.
  Click("b_opt");
  EXPECT_EQ(State(), app::ssOptions);
  Click("b_cancel");
  EXPECT_EQ(State(), app::ssMainMenu);

  // Help: all four pages, then back.
  Click("b_help");
  EXPECT_EQ(State(), app::ssHelp);
  for (int page = 2; page <= 4; ++page) {
    Click("b_next");
    EXPECT_EQ(Form().HelpPage, page);
  }
  Click("b_back");
  EXPECT_EQ(State(), app::ssMainMenu);

  // High scores shown, left with Esc.
  Click("b_hiscr");
  EXPECT_EQ(State(), app::ssHighScores);
  game.RunFrames(1);
  EXPECT_NE(Texts().find("Anonymous\n1000"), std::string::npos) << Texts();
  Key(kEscape);
  EXPECT_EQ(State(), app::ssMainMenu);

  // A second profile: added (it becomes current), the first chosen again, the second deleted.
  Click("b_presshere");
  EXPECT_EQ(State(), app::ssPlayers);
  Click("b_add");
  EXPECT_EQ(State(), app::ssAddPlayer);
  Type("Петя");
  Click("b_add");
  EXPECT_EQ(State(), app::ssPlayers);
  EXPECT_EQ(Form().Profiles.PlayerCount, 2);
  EXPECT_EQ(Form().PlayerName, Cp("Петя"));
  Key(kUp);
  Click("b_select");
  EXPECT_EQ(Form().PlayerName, Cp("Вася"));
  Key(kDown);
  Click("b_delete");
  EXPECT_EQ(State(), app::ssDeletePlayer);
  game.RunFrames(1);
  EXPECT_NE(Texts().find("Петя"), std::string::npos) << Texts();
  Click("b_yes");
  EXPECT_EQ(State(), app::ssPlayers);
  EXPECT_EQ(Form().Profiles.PlayerCount, 1);
  EXPECT_EQ(Form().PlayerName, Cp("Вася"));
  Click("b_back2");
  EXPECT_EQ(State(), app::ssMainMenu);

  // A truck chosen, then back.
  Click("b_stgame");
  EXPECT_EQ(State(), app::ssChooseTruck);
  Click("bc_next");
  Click("bc_next");
  EXPECT_EQ(Form().Race->Catalogues.CarIndex, 2);
  Key(kEscape);
  EXPECT_EQ(State(), app::ssMainMenu);

  // "Z" on the main menu, then the way out: the confirmation saves both files.
  Key('Z');
  EXPECT_EQ(Form().Race->Score, 10);
  Click("b_exit");
  EXPECT_EQ(State(), app::ssExitConfirm);
  Click("b_yes");
  EXPECT_EQ(State(), app::ssExitScreen);
  EXPECT_FALSE(folder.Read("Configdat.cfg").empty());

  // The next start finds the profile, the truck catalogue and the score again.
  app::GameHarness next({}, Options());
  ASSERT_TRUE(next.Start());
  EXPECT_EQ(next.Form().PlayerName, Cp("Вася"));
  EXPECT_EQ(next.Form().Profiles.PlayerCount, 1);
  EXPECT_EQ(next.Form().Race->Score, 10);
  next.RunFrames(app::TForm1::kIntroFrames);
  EXPECT_EQ(next.Form().ScreenState, app::ssMainMenu);
  const std::string dump = next.DumpJson();
  EXPECT_NE(dump.find("\"playerName\":\"Вася\""), std::string::npos) << dump;
}

}  // namespace
}  // namespace menu_test
