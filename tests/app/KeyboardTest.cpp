// The keyboard on every menu screen: the highlight that Up, Down and Tab move (drawn with the
// button's pointer-over look, moved by the mouse as well), Enter and Space, Esc, the skippable
// logos, and a whole career played from the first start to the exit screen without the mouse.

#include "tests/app/MenuFixture.h"
#include "tests/support/Autopilot.h"

#include "app/Form1.h"
#include "app/RaceOverScreen.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaGUIList.h"
#include "platform/Backend.h"

#include <filesystem>
#include <fstream>

namespace menu_test {
namespace {

using namespace platform::vk;

class KeyboardTest : public MenuFixture {
 protected:
  // The picture name of the highlighted widget ("" for none).
  std::string Highlighted() {
    const engine::TOmegaGUIComponent* w = Form().TopScreen()->Highlighted();
    if (w == nullptr) return "";
    const engine::TImageListItem* image = w->StateImage(engine::TOmegaGUIComponent::kStateNormal);
    return image != nullptr ? image->Name : "?";
  }
};

TEST_F(KeyboardTest, MainMenuHighlightMovesWithKeysAndMouseAndEnterPressesIt) {
  ToMainMenu();
  EXPECT_EQ(Highlighted(), "");
  Key(kDown);
  EXPECT_EQ(Highlighted(), "b_stgame");
  // The highlight is the button's pointer-over look.
  EXPECT_EQ(Form().TopScreen()->Highlighted()->DrawnState(), engine::TOmegaGUIComponent::kStateHover);
  // Down and Tab go forward in the page's order, Up back; the ends wrap. The two link buttons have
  // no files here: they are greyed and the highlight passes them by.
  const char* const forward[] = {"b_opt",       "b_hiscr", "b_help",  "b_exit",
                                 "b_presshere", "b_trial", "b_stgame"};
  for (const char* name : forward) {
    Key(kTab);
    EXPECT_EQ(Highlighted(), name);
  }
  Key(kUp);
  EXPECT_EQ(Highlighted(), "b_trial");
  // The mouse moves the same highlight.
  int x = 0, y = 0;
  ASSERT_TRUE(app::FindPageButton(Form(), "b_help", x, y));
  app::MovePointer(game, x, y);
  EXPECT_EQ(Highlighted(), "b_help");
  Key(kDown);
  EXPECT_EQ(Highlighted(), "b_exit");
  Key(kReturn);
  EXPECT_EQ(State(), app::ssExitConfirm);
  Key(kEscape);
  ASSERT_EQ(State(), app::ssMainMenu);
  // Space presses the highlighted button; Enter with nothing highlighted starts a game.
  Key(kDown);
  Key(kDown);
  Key(kSpace);
  EXPECT_EQ(State(), app::ssOptions);
  Key(kEscape);
  ASSERT_EQ(State(), app::ssMainMenu);
  Key(kReturn);
  EXPECT_EQ(State(), app::ssChooseTruck);
}

TEST_F(KeyboardTest, EveryScreenHasEnterForItsMainButtonAndEscForBack) {
  ToMainMenu();
  struct Step {
    int key;
    int state;  // after the key
  };
  // Each row starts on the main menu.
  const struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"options: Enter applies",
       {{kDown, app::ssMainMenu},
        {kDown, app::ssMainMenu},
        {kReturn, app::ssOptions},
        {kReturn, app::ssMainMenu}}},
      {"help: Right and Enter turn pages, Esc leaves",
       {{kDown, app::ssMainMenu},
        {kDown, app::ssMainMenu},
        {kDown, app::ssMainMenu},
        {kDown, app::ssMainMenu},
        {kReturn, app::ssHelp},
        {kRight, app::ssHelp},
        {kReturn, app::ssHelp},
        {kEscape, app::ssMainMenu}}},
      {"high scores: Enter is back",
       {{kUp, app::ssMainMenu},
        {kUp, app::ssMainMenu},
        {kUp, app::ssMainMenu},
        {kUp, app::ssMainMenu},
        {kUp, app::ssMainMenu},
        {kReturn, app::ssHighScores},
        {kReturn, app::ssMainMenu}}},
      {"exit question: Tab to no",
       {{kUp, app::ssMainMenu},
        {kUp, app::ssMainMenu},
        {kUp, app::ssMainMenu},
        {kReturn, app::ssExitConfirm},
        {kTab, app::ssExitConfirm},
        {kTab, app::ssExitConfirm},
        {kReturn, app::ssMainMenu}}},
  };
  for (const Case& c : cases) {
    for (const Step& s : c.steps) {
      Key(s.key);
      ASSERT_EQ(State(), s.state) << c.name << " key " << s.key;
    }
  }
  EXPECT_EQ(Form().HelpPage, 3);
}

TEST_F(KeyboardTest, QuestionsThatLoseSomethingKeepItOnEnter) {
  ToMainMenu();
  Form().HighScores.Rows[0].NameText = Cp("Мила");
  // High scores, then "clear table" reached with the keys: Enter answers "no".
  Click("b_hiscr");
  Key(kTab);
  ASSERT_EQ(Highlighted(), "b_clrhiscr");
  Key(kReturn);
  ASSERT_EQ(State(), app::ssClearHighScores);
  Key(kReturn);
  EXPECT_EQ(State(), app::ssHighScores);
  EXPECT_EQ(Form().HighScores.Rows[0].NameText, Cp("Мила"));
  // With "yes" highlighted it is cleared.
  Key(kTab);
  Key(kReturn);
  ASSERT_EQ(State(), app::ssClearHighScores);
  Key(kTab);
  ASSERT_EQ(Highlighted(), "b_yes");
  Key(kReturn);
  EXPECT_EQ(State(), app::ssHighScores);
  EXPECT_EQ(Form().HighScores.Rows[0].NameText, "Anonymous");

  // The player list: Tab over its buttons (Up and Down move the list's own highlight).
  Key(kEscape);
  Click("b_presshere");
  Key(kTab);
  ASSERT_EQ(Highlighted(), "b_add");
  Key(kReturn);
  ASSERT_EQ(State(), app::ssAddPlayer);
  Type("Bob");
  Key(kReturn);
  ASSERT_EQ(State(), app::ssPlayers);
  EXPECT_EQ(Form().Profiles.PlayerCount, 2);
  Key(kTab);
  Key(kTab);
  Key(kTab);
  Key(kTab);
  ASSERT_EQ(Highlighted(), "b_delete");
  Key(kReturn);
  ASSERT_EQ(State(), app::ssDeletePlayer);
  Key(kReturn);  // "no": the profile stays
  EXPECT_EQ(State(), app::ssPlayers);
  EXPECT_EQ(Form().Profiles.PlayerCount, 2);
}

TEST_F(KeyboardTest, OptionsTakeTheScoreTagAndTheVolumeFromTheKeyboard) {
  ToMainMenu();
  Click("b_opt");
  // Left and Right turn the volume; Tab reaches the box, which then takes the typing (Space too).
  Key(kLeft);
  Key(kLeft);
  Key(kLeft);
  Key(kRight);
  EXPECT_EQ(Form().SoundLevel, 3);
  // Seven buttons (apply, cancel, the volume's two, three switches), then the box.
  for (int i = 0; i < 8; ++i) Key(kTab);
  ASSERT_EQ(Form().TopScreen()->Highlighted(), Form().TopScreen()->EditBox);
  Type("Go Team");
  Key(kSpace);
  Key(kLeft);  // the box has the keys: the volume stays
  EXPECT_EQ(Form().SoundLevel, 3);
  Key(kReturn);  // Enter applies
  EXPECT_EQ(State(), app::ssMainMenu);
  EXPECT_EQ(Form().AddText, "Go Team");
  EXPECT_EQ(Form().SoundLevel, 3);
}

TEST_F(KeyboardTest, TheLogosEndOnAnyKeyOrClick) {
  game.RunFrames(20);
  Key('Q');
  game.RunFrames(1);
  EXPECT_EQ(State(), app::ssFirstPlayer);
  // The key that skipped does not type into the name box.
  EXPECT_EQ(Form().TopScreen()->EditBox->Text, "");

  app::GameHarness second({}, Options());
  ASSERT_TRUE(second.Start());
  second.RunFrames(30);
  second.Backend().Click(second.Backend().Frame() + 1, 400, 300);
  second.RunFrames(2);
  EXPECT_EQ(second.Form().ScreenState, app::ssFirstPlayer);
}

// The whole way, the keyboard alone: every event the game gets is a key or a typed character.
TEST_F(KeyboardTest, AWholeCareerWithoutTheMouse) {
  auto runUntilState = [&](int state, int frames) {
    return game.RunUntil([&] { return State() == state; }, frames);
  };
  Key(kSpace);  // the logos
  game.RunFrames(1);
  ASSERT_EQ(State(), app::ssFirstPlayer);
  Type("Alex");
  Key(kReturn);
  ASSERT_EQ(State(), app::ssMainMenu);
  Key(kReturn);  // start game
  ASSERT_EQ(State(), app::ssChooseTruck);
  Key(kRight);
  Key(kReturn);  // the truck shown is available: race
  ASSERT_EQ(State(), app::ssRace);

  // The first race, driven through the form's key events.
  test_support::Autopilot driver(Form());
  for (int i = 0; i < 90 * 90 && (State() == app::ssRace || State() == app::ssTruckWrecked); ++i) {
    driver.Step();
    game.RunFrames(1);
  }
  driver.ReleaseAll();
  ASSERT_EQ(State(), app::ssRaceOver);
  // Enter before the bonus is counted does nothing; once the button is there it goes on.
  Key(kReturn);
  EXPECT_EQ(State(), app::ssRaceOver);
  ASSERT_TRUE(game.RunUntil(
      [&] {
        return Form().FindScreen<app::TRaceOverScreen>() != nullptr &&
               Form().FindScreen<app::TRaceOverScreen>()->NextRaceButton->Visible;
      },
      2000));
  Key(kReturn);
  ASSERT_EQ(State(), app::ssRace);
  EXPECT_EQ(Form().Race->Level, 2);

  // The second race: the clock runs out while the truck stands.
  ASSERT_TRUE(runUntilState(app::ssYourScore, 90 * 200));
  const int score = Form().Race->Score;
  ASSERT_GT(score, 0);
  ASSERT_TRUE(game.RunUntil(
      [&] {
        return Form().TopScreen()->PageButtons[0] != nullptr && Form().TopScreen()->PageButtons[0]->Visible;
      },
      400));
  Key(kReturn);
  ASSERT_EQ(State(), app::ssSendScore);
  // "No" by the keyboard: Tab to it (the page's first button) and Enter.
  Key(kTab);
  Key(kReturn);
  ASSERT_EQ(State(), app::ssHighScores) << "the first race's bonus enters the table";
  Key(kEscape);
  ASSERT_EQ(State(), app::ssMainMenu);
  Key(kEscape);
  ASSERT_EQ(State(), app::ssExitConfirm);
  Key(kReturn);
  ASSERT_EQ(State(), app::ssExitScreen);
  // The exit button works from the keyboard once the countdown is over.
  Key(kReturn);
  EXPECT_FALSE(game.Finished());
  ASSERT_TRUE(game.RunUntil([&] { return Form().ExitScreen->HoldFrames == 0; }, 1000));
  game.RunFrames(1);
  Key(kReturn);
  EXPECT_TRUE(game.Finished());
  EXPECT_TRUE(game.Backend().MessageBoxes().empty());
  EXPECT_EQ(Form().OmegaGUI1->ButtonPresses, 0u);  // not one click

  // Everything is back on the next start.
  app::GameHarness next({}, Options());
  ASSERT_TRUE(next.Start());
  EXPECT_EQ(next.Form().PlayerName, "Alex");
  EXPECT_EQ(next.Form().Race->Score, score);
  bool inTable = false;
  for (const auto& row : next.Form().HighScores.Rows)
    inTable = inTable || (row.NameText == "Alex" && row.ScoreText == std::to_string(score));
  EXPECT_TRUE(inTable);
}

TEST_F(KeyboardTest, TheExitScreenFollowsTheKeysAndTheClickUnderThePointer) {
  ToMainMenu();
  Key(kEscape);
  Key(kReturn);
  ASSERT_EQ(State(), app::ssExitScreen);
  online::TShareScreen& screen = *Form().ExitScreen;
  ASSERT_GE(screen.Buttons.size(), 3u);
  // Down highlights the first link; Enter opens it.
  Key(kDown);
  EXPECT_TRUE(screen.Buttons[0].Hover);
  game.RunFrames(2);  // the pointer did not move: the highlight stays
  EXPECT_TRUE(screen.Buttons[0].Hover);
  Key(kReturn);
  ASSERT_EQ(game.Backend().OpenedFiles().size(), 1u);
  EXPECT_NE(game.Backend().OpenedFiles()[0].find(screen.Buttons[0].Target), std::string::npos);

  // The pointer rests on the second link for a frame, then jumps to the first and presses there
  // in one go: the press opens the first.
  const auto& first = screen.Buttons[0];
  const auto& second = screen.Buttons[1];
  app::MovePointer(game, second.HotX + 5, second.HotY + 5);
  game.RunFrames(1);
  EXPECT_TRUE(screen.Buttons[1].Hover);
  game.Backend().Click(game.Backend().Frame() + 1, first.HotX + 5, first.HotY + 5);
  game.RunFrames(1);
  ASSERT_EQ(game.Backend().OpenedFiles().size(), 2u);
  EXPECT_NE(game.Backend().OpenedFiles()[1].find(first.Target), std::string::npos);
}

TEST_F(KeyboardTest, AClickActsOnTheButtonUnderThePointerWhateverWasHighlighted) {
  ToMainMenu();
  Key(kDown);
  ASSERT_EQ(Highlighted(), "b_stgame");
  // The press arrives without a move before it: its own position counts.
  int x = 0, y = 0;
  ASSERT_TRUE(app::FindPageButton(Form(), "b_hiscr", x, y));
  platform::Event down;
  down.type = platform::Event::Type::MouseDown;
  down.x = x;
  down.y = y;
  platform::Event up = down;
  up.type = platform::Event::Type::MouseUp;
  game.Backend().AddEvent(game.Backend().Frame() + 1, down);
  game.Backend().AddEvent(game.Backend().Frame() + 1, up);
  game.RunFrames(1);
  EXPECT_EQ(State(), app::ssHighScores);
}

}  // namespace
}  // namespace menu_test
