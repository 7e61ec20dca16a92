// The window's close request (the close box, Alt+F4, the desktop asking) on any screen: the exit
// question over the screen as it stands (a race stopped first), "no" back to it, a second request
// saving and ending at once, and the exit screen as before.

#include "tests/app/MenuFixture.h"
#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"

#include "app/Form1.h"
#include "app/OptionsFile.h"
#include "app/SettingsFiles.h"
#include "engine/OmegaEdit.h"
#include "platform/Backend.h"
#include "race/Player.h"

#include <functional>
#include <vector>

namespace menu_test {
namespace {

using namespace platform::vk;

class CloseRequestTest : public MenuFixture {
 protected:
  app::TSettingsData SavedSettings() {
    app::TSettingsData data;
    app::ParseSettings(folder.Read(app::kSettingsFile), data);
    return data;
  }
};

TEST_F(CloseRequestTest, OnTheMainMenuItAsksAndASecondRequestSavesAndEnds) {
  ToMainMenu();
  Form().Race->Score = 70;
  CloseRequest();
  ASSERT_EQ(State(), app::ssExitConfirm);
  EXPECT_EQ(Form().CoveredScreen(), nullptr);
  EXPECT_FALSE(game.Finished());
  // "No" goes back to the menu, as its button always did.
  Key(kEscape);
  ASSERT_EQ(State(), app::ssMainMenu);
  EXPECT_TRUE(folder.Read(app::kProgressFile).empty());

  CloseRequest();
  ASSERT_EQ(State(), app::ssExitConfirm);
  CloseRequest();
  EXPECT_TRUE(game.Finished());
  EXPECT_TRUE(Form().Closed());
  app::TProgressData progress;
  app::ParseProgress(folder.Read(app::kProgressFile), progress);
  EXPECT_EQ(progress.Score, 70);
  EXPECT_EQ(SavedSettings().PlayerName, Cp("Вася"));
}

TEST_F(CloseRequestTest, InARaceTheClockStopsAndNoLeavesTheRacePaused) {
  ToMainMenu();
  Click("b_stgame");
  Click("bc_race");
  ASSERT_EQ(State(), app::ssRace);
  test_support::Autopilot driver(Form());
  for (int i = 0; i < 600; ++i) {
    driver.Step();
    game.RunFrames(1);
  }
  ASSERT_EQ(State(), app::ssRace);
  ASSERT_TRUE(Form().RaceTimer->Enabled());
  const int32_t level = Form().Race->Level;

  CloseRequest();
  ASSERT_EQ(State(), app::ssExitConfirm);
  EXPECT_NE(Form().CoveredScreen(), nullptr);
  EXPECT_FALSE(Form().RaceTimer->Enabled());
  const std::string clock =
      std::to_string(Form().Race->ClockSeconds) + "." + std::to_string(Form().Race->ClockHundredths);
  const double progress = Form().Race->Player->Progress;
  game.RunFrames(200);
  EXPECT_EQ(std::to_string(Form().Race->ClockSeconds) + "." + std::to_string(Form().Race->ClockHundredths),
            clock);
  EXPECT_EQ(Form().Race->Player->Progress, progress);  // nothing moves under the question

  Key(kEscape);
  ASSERT_EQ(State(), app::ssPause);
  EXPECT_EQ(Form().CoveredScreen(), nullptr);
  EXPECT_EQ(Form().Race->Level, level);  // the same race, not a new one
  EXPECT_EQ(Form().OmegaGUI1->Lists().size(), 0u);
  Key('P');
  ASSERT_EQ(State(), app::ssRace);
  EXPECT_TRUE(Form().RaceTimer->Enabled());
  driver.ReleaseAll();

  // Asked again and answered "yes": progress saved, the exit screen.
  CloseRequest();
  ASSERT_EQ(State(), app::ssExitConfirm);
  Key(kReturn);
  EXPECT_EQ(State(), app::ssExitScreen);
  EXPECT_FALSE(folder.Read(app::kProgressFile).empty());
}

TEST_F(CloseRequestTest, OnTheFirstPlayerScreenTheNameWaitsUnderTheQuestion) {
  ASSERT_TRUE(game.RunUntil([&] { return State() == app::ssFirstPlayer; }, 600));
  Type("Ann");
  CloseRequest();
  ASSERT_EQ(State(), app::ssExitConfirm);
  EXPECT_NE(Form().CoveredScreen(), nullptr);
  Type("x");  // the hidden box takes nothing
  Key(kEscape);
  ASSERT_EQ(State(), app::ssFirstPlayer);
  ASSERT_NE(Form().TopScreen()->EditBox, nullptr);
  EXPECT_EQ(Form().TopScreen()->EditBox->Text, "Ann");
  Type("a");  // and types again
  EXPECT_EQ(Form().TopScreen()->EditBox->Text, "Anna");

  CloseRequest();
  CloseRequest();
  EXPECT_TRUE(game.Finished());
  EXPECT_FALSE(folder.Read(app::kSettingsFile).empty());
  EXPECT_FALSE(folder.Read(app::kProgressFile).empty());
  EXPECT_EQ(SavedSettings().Profiles.PlayerCount, 0);
}

TEST_F(CloseRequestTest, OverAnotherMenuScreenNoReturnsToIt) {
  ToMainMenu();
  Click("b_opt");
  Key(kLeft);
  CloseRequest();
  ASSERT_EQ(State(), app::ssExitConfirm);
  Key(kTab);
  Key(kTab);
  Key(kReturn);  // "no", chosen with the keys
  ASSERT_EQ(State(), app::ssOptions);
  EXPECT_EQ(Form().SoundLevel, 4);
  Click("b_apply");
  EXPECT_EQ(State(), app::ssMainMenu);
}

// Leaving the game from over the options screen keeps the options it was opened with, as "cancel"
// would: "yes" to the question, a second close request, or a quit signal alike.
TEST(CloseRequestOverOptions, TheGameEndsWithTheOptionsAsTheyWereOpened) {
  const auto close = [](app::GameHarness& game, platform::Event::Type type) {
    platform::Event e;
    e.type = type;
    game.Backend().AddEvent(game.Backend().Frame() + 1, e);
    game.RunFrames(1);
  };
  struct Way {
    const char* name;
    std::function<void(app::GameHarness&)> end;
  };
  const std::vector<Way> ways = {
      {"yes",
       [&](app::GameHarness& game) {
         close(game, platform::Event::Type::CloseRequest);
         ASSERT_EQ(game.Form().ScreenState, app::ssExitConfirm);
         app::PressKey(game, kReturn);
         ASSERT_EQ(game.Form().ScreenState, app::ssExitScreen);
       }},
      {"a second close request",
       [&](app::GameHarness& game) {
         close(game, platform::Event::Type::CloseRequest);
         close(game, platform::Event::Type::CloseRequest);
         ASSERT_TRUE(game.Finished());
       }},
      {"a quit signal",
       [&](app::GameHarness& game) {
         close(game, platform::Event::Type::Quit);
         ASSERT_TRUE(game.Finished());
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    test_support::ScopedGameFolder folder;
    app::GameHarness game;
    ASSERT_TRUE(game.Start());
    game.Form().Profiles.Add("Alex");
    game.Form().LeaveState(app::ssIntro);
    game.Form().EnterState(app::ssMainMenu);
    game.RunFrames(1);
    game.Form().WriteSettings();
    app::TSettingsData before;
    ASSERT_TRUE(app::ParseSettings(folder.Read(app::kSettingsFile), before));
    ASSERT_TRUE(app::ClickPageButton(game, "b_opt"));
    ASSERT_TRUE(app::ClickPageButton(game, "b_menuleft"));       // the level
    game.Backend().Click(game.Backend().Frame() + 1, 666, 197);  // the full-screen switch, not applied
    game.RunFrames(1);
    ASSERT_TRUE(game.Form().FullScreenMode);
    game.Backend().Click(game.Backend().Frame() + 1, 666, 231);  // smooth motion (acts at once)
    game.RunFrames(1);
    ASSERT_FALSE(game.Form().OmegaScreen1->SmoothMotion());
    way.end(game);
    app::TSettingsData saved;
    ASSERT_TRUE(app::ParseSettings(folder.Read(app::kSettingsFile), saved));
    EXPECT_EQ(saved.FullScreenMode, before.FullScreenMode);
    EXPECT_EQ(saved.SoundLevel, before.SoundLevel);
    EXPECT_EQ(saved.MusicEnabled, before.MusicEnabled);
    app::TOptionsData options;
    ASSERT_TRUE(app::ParseOptions(folder.Read(app::kOptionsFile), options));
    EXPECT_TRUE(options.SmoothMotion);
  }
}

// "No" on the question over the start-up logos brings the logos back, answered by a click or a key.
TEST_F(CloseRequestTest, OverTheLogosNoResumesThemByClickOrKey) {
  for (const bool click : {true, false}) {
    SCOPED_TRACE(click ? "click" : "key");
    Form().LeaveState(State());
    Form().EnterState(app::ssIntro);
    game.RunFrames(50);
    CloseRequest();
    ASSERT_EQ(State(), app::ssExitConfirm);
    if (click) {
      Click("b_no");
    } else {
      Key(kTab);
      Key(kTab);
      Key(kReturn);
    }
    ASSERT_EQ(State(), app::ssIntro);
    game.RunFrames(5);
    EXPECT_EQ(State(), app::ssIntro) << "the answer did not skip the logos";
  }
}

TEST_F(CloseRequestTest, TheExitScreenStillWaitsForItsCountdown) {
  ToMainMenu();
  CloseRequest();
  Key(kReturn);
  ASSERT_EQ(State(), app::ssExitScreen);
  CloseRequest();
  EXPECT_FALSE(game.Finished());
  ASSERT_TRUE(game.RunUntil([&] { return Form().ExitScreen->HoldFrames == 0; }, 1000));
  CloseRequest();
  EXPECT_TRUE(game.Finished());
}

}  // namespace
}  // namespace menu_test
