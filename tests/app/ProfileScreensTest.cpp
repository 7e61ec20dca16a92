// The profile screens: names as typed, refused names, the full table, deleting in each position.

#include "tests/app/MenuFixture.h"

#include "app/Form1.h"
#include "platform/Backend.h"

namespace menu_test {
namespace {

using namespace platform::vk;

class ProfileScreensTest : public MenuFixture {
 protected:
  // The first-player screen, as after the logos on a first start.
  void ToFirstPlayer() {
    Form().LeaveState(app::ssIntro);
    Form().EnterState(app::ssFirstPlayer);
    game.RunFrames(1);
  }
  void AddProfiles(std::initializer_list<const char*> names) {
    for (const char* name : names) Form().Profiles.Add(Cp(name));
    Form().PlayerName = Form().Profiles.CurrentName();
  }
  bool ButtonAvailable(const char* image) {
    int x = 0, y = 0;
    return app::FindPageButton(Form(), image, x, y);
  }
};

TEST_F(ProfileScreensTest, FirstPlayerNameIsTrimmedAndBlankNamesAreRefused) {
  ToFirstPlayer();
  // Nothing typed, then spaces only: neither Enter nor the button makes a profile.
  Key(kReturn);
  Type("   ");
  Key(kReturn);
  Click("b_add");
  EXPECT_EQ(State(), app::ssFirstPlayer);
  EXPECT_EQ(Form().Profiles.PlayerCount, 0);
  // Esc does nothing here; Backspace takes the last character.
  Key(kEscape);
  Key(kBack);
  EXPECT_EQ(Form().TopScreen()->EditBox->Text, "  ");
  Type(" Оля ");
  Click("b_add");
  EXPECT_EQ(State(), app::ssMainMenu);
  EXPECT_EQ(Form().PlayerName, Cp("Оля"));
  EXPECT_EQ(Form().Profiles.Players[0].Name, Cp("Оля"));
}

TEST_F(ProfileScreensTest, NewProfileNeedsANameAndStopsAtTwelveCharacters) {
  ToMainMenu();
  Click("b_presshere");
  Click("b_add");
  ASSERT_EQ(State(), app::ssAddPlayer);
  game.RunFrames(1);
  EXPECT_FALSE(ButtonAvailable("b_add"));  // greyed while the name is empty
  Type("  ");
  Key(kReturn);
  EXPECT_FALSE(ButtonAvailable("b_add"));
  EXPECT_EQ(State(), app::ssAddPlayer);
  // An Enter refused for want of a name is not kept for later.
  Type("Ян");
  EXPECT_EQ(State(), app::ssAddPlayer);
  EXPECT_TRUE(ButtonAvailable("b_add"));
  Type("1234567890123");
  EXPECT_EQ(platform::Cp1251ToUtf8(Form().TopScreen()->EditBox->Text), "  Ян12345678");
  Key(kReturn);
  EXPECT_EQ(State(), app::ssPlayers);
  EXPECT_EQ(Form().Profiles.PlayerCount, 2);
  EXPECT_EQ(Form().PlayerName, Cp("Ян12345678"));
  // Esc on the new-profile screen goes back without adding.
  Click("b_add");
  Type("Лёва");
  Key(kEscape);
  EXPECT_EQ(State(), app::ssPlayers);
  EXPECT_EQ(Form().Profiles.PlayerCount, 2);
}

TEST_F(ProfileScreensTest, TenProfilesGreyTheAddButton) {
  AddProfiles({"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К"});
  ToMainMenu();  // adds one more only if there is room: there is none
  ASSERT_EQ(Form().Profiles.PlayerCount, 10);
  Click("b_presshere");
  game.RunFrames(1);
  EXPECT_FALSE(ButtonAvailable("b_add"));
  // A click where the greyed button is drawn does nothing.
  game.Backend().Click(game.Backend().Frame() + 1, 257 + 10, 434 + 10);
  game.RunFrames(2);
  EXPECT_EQ(State(), app::ssPlayers);
  EXPECT_EQ(Form().Profiles.PlayerCount, 10);
  EXPECT_TRUE(ButtonAvailable("b_delete"));
}

TEST_F(ProfileScreensTest, DeletingKeepsTheRightPlayerCurrent) {
  struct Case {
    const char* what;
    int current;    // row of the current player
    int highlight;  // row deleted
    std::vector<const char*> left;
    const char* nowPlaying;
  };
  const Case cases[] = {
      {"the current row, not the last: the next one moves up and plays", 1, 1, {"Аня", "Вера"}, "Вера"},
      {"the last row while current: the row above plays", 2, 2, {"Аня", "Боря"}, "Боря"},
      {"a row above the current one: the same person plays", 2, 0, {"Боря", "Вера"}, "Вера"},
      {"a row below the current one", 0, 1, {"Аня", "Вера"}, "Аня"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form().Profiles = {};
    AddProfiles({"Аня", "Боря", "Вера"});
    Form().Profiles.PlayerIndex = c.current;
    Form().PlayerName = Form().Profiles.CurrentName();
    Form().LeaveState(State());
    Form().EnterState(app::ssMainMenu);
    Click("b_presshere");
    for (int i = 0; i < c.current; ++i) Key(kUp);  // to the top
    for (int i = 0; i < c.highlight; ++i) Key(kDown);
    EXPECT_EQ(Form().Profiles.PlayerCursor, c.highlight);
    Click("b_delete");
    Click("b_yes");
    ASSERT_EQ(State(), app::ssPlayers);
    ASSERT_EQ(Form().Profiles.PlayerCount, static_cast<int>(c.left.size()));
    for (size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(Form().Profiles.Players[i].Name, Cp(c.left[i]));
    EXPECT_EQ(Form().PlayerName, Cp(c.nowPlaying));
    Key(kEscape);
    EXPECT_EQ(State(), app::ssMainMenu);
  }
}

TEST_F(ProfileScreensTest, DeletingTheOnlyProfileLeavesOnlyAdd) {
  ToMainMenu();
  Click("b_presshere");
  Click("b_delete");
  Click("b_yes");
  ASSERT_EQ(State(), app::ssPlayers);
  EXPECT_EQ(Form().Profiles.PlayerCount, 0);
  EXPECT_EQ(Form().PlayerName, "");
  game.RunFrames(1);
  for (const char* image : {"b_up", "b_down", "b_delete", "b_back2", "b_select"}) {
    EXPECT_FALSE(ButtonAvailable(image)) << image;
  }
  EXPECT_TRUE(ButtonAvailable("b_add"));
  // Nowhere to go back to without a profile.
  Key(kEscape);
  game.RunFrames(1);
  EXPECT_EQ(State(), app::ssPlayers);
  // Cancelling on the delete question keeps the profile.
  Click("b_add");
  Type("Ира");
  Key(kReturn);
  Click("b_delete");
  Key(kEscape);
  EXPECT_EQ(State(), app::ssPlayers);
  EXPECT_EQ(Form().Profiles.PlayerCount, 1);
  Key(kEscape);
  EXPECT_EQ(State(), app::ssMainMenu);
  EXPECT_EQ(Form().PlayerName, Cp("Ира"));
}

}  // namespace
}  // namespace menu_test
