// The exit question opened over every screen the player can close the window on, and answered
// "no": the screen comes back as it stood, with its page, pictures, edit box, counters and race
// untouched. A race is the one exception by design: it comes back paused, and goes on from there.

#include "tests/app/MenuFixture.h"
#include "tests/support/Autopilot.h"

#include "app/Form1.h"
#include "platform/Backend.h"
#include "race/RaceControl.h"

#include <cctype>
#include <regex>
#include <vector>

namespace menu_test {
namespace {

using namespace platform::vk;

class ExitQuestionOverEveryScreenTest;

struct ScreenCase {
  const char* what;
  void (*reach)(ExitQuestionOverEveryScreenTest&);
  uint8_t state;
};

class ExitQuestionOverEveryScreenTest : public MenuFixture, public ::testing::WithParamInterface<ScreenCase> {
 public:
  static std::vector<ScreenCase> Cases();

 protected:
  // The dump without what moves on whatever the screen does: the frame counters and rate, the
  // texts of the last frame (the caret blinks), the widget under the still pointer and the
  // pointer's animation, the screen entered last, and the count of sprites (one that died in the
  // last frame may be freed under the question instead of in the next one).
  std::string ScreenDump() {
    static const std::regex moving(
        R"re("(frames|frameCount|frameRate|presented|quadsLastFrame|lastEnteredState|hover|tile|sprites)":[0-9]+,?|"texts":\[[^\]]*\],?)re");
    return std::regex_replace(game.DumpJson(), moving, "");
  }
  void Race() {
    ToMainMenu();
    test_support::StartCareer(Form());
    test_support::Autopilot driver(Form());
    for (int i = 0; i < 400; ++i) {
      driver.Step();
      game.RunFrames(1);
    }
    driver.ReleaseAll();
    game.RunFrames(1);
  }
  void Menu(uint8_t state) {
    ToMainMenu();
    Form().LeaveState(app::ssMainMenu);
    Form().EnterState(state);
    game.RunFrames(30);
  }
};

std::vector<ScreenCase> ExitQuestionOverEveryScreenTest::Cases() {
  using T = ExitQuestionOverEveryScreenTest;
  return {
      {"logos", [](T& t) { t.game.RunFrames(20); }, app::ssIntro},
      {"first player, a name typed",
       [](T& t) {
         t.game.RunUntil([&] { return t.State() == app::ssFirstPlayer; }, 600);
         t.Type("Ann");
       },
       app::ssFirstPlayer},
      {"help, second page",
       [](T& t) {
         t.Menu(app::ssHelp);
         t.Key(kRight);
       },
       app::ssHelp},
      {"options, a level changed",
       [](T& t) {
         t.Menu(app::ssOptions);
         t.Key(kRight);
       },
       app::ssOptions},
      {"high scores", [](T& t) { t.Menu(app::ssHighScores); }, app::ssHighScores},
      {"clear high scores?", [](T& t) { t.Menu(app::ssClearHighScores); }, app::ssClearHighScores},
      {"truck choice, the next truck",
       [](T& t) {
         t.Menu(app::ssChooseTruck);
         t.Click("bc_next");
       },
       app::ssChooseTruck},
      {"new player, a name typed",
       [](T& t) {
         t.Menu(app::ssAddPlayer);
         t.Type("Bo");
       },
       app::ssAddPlayer},
      {"players", [](T& t) { t.Menu(app::ssPlayers); }, app::ssPlayers},
      {"delete player?", [](T& t) { t.Menu(app::ssDeletePlayer); }, app::ssDeletePlayer},
      {"pause",
       [](T& t) {
         t.Race();
         t.Key('P');
       },
       app::ssPause},
      {"in-race menu",
       [](T& t) {
         t.Race();
         t.Key(kEscape);
       },
       app::ssQuitRace},
      {"wreck",
       [](T& t) {
         t.Race();
         t.Form().Race->CrashPending = true;
         t.game.RunFrames(10);
       },
       app::ssTruckWrecked},
      {"results",
       [](T& t) {
         t.Race();
         t.Form().RaceTimer->SetEnabled(false);
         t.Form().Race->FinishPlace = 1;
         t.Form().EnterState(app::ssRaceOver);
         t.game.RunFrames(200);
       },
       app::ssRaceOver},
      {"time up",
       [](T& t) {
         t.Race();
         t.Form().Race->ClockMinutes = 0;
         t.Form().Race->ClockSeconds = 0;
         t.Form().Race->ClockHundredths = 5;
         t.game.RunUntil([&] { return t.State() == app::ssTimeUp; }, 100);
         t.game.RunFrames(20);
       },
       app::ssTimeUp},
      {"final score",
       [](T& t) {
         t.Race();
         t.Form().Race->ClockMinutes = 0;
         t.Form().Race->ClockSeconds = 0;
         t.Form().Race->ClockHundredths = 5;
         t.game.RunUntil([&] { return t.State() == app::ssYourScore; }, 600);
         t.game.RunFrames(20);
       },
       app::ssYourScore},
      {"game over",
       [](T& t) {
         t.Race();
         t.Form().Race->Lives = 1;
         t.Form().Race->CrashPending = true;
         t.game.RunUntil([&] { return t.State() == app::ssGameOver; }, 600);
         t.game.RunFrames(20);
       },
       app::ssGameOver},
  };
}

TEST_P(ExitQuestionOverEveryScreenTest, NoBringsTheScreenBackAsItStood) {
  const ScreenCase& c = GetParam();
  c.reach(*this);
  ASSERT_EQ(State(), c.state);
  const std::string before = ScreenDump();
  CloseRequest();
  ASSERT_EQ(State(), app::ssExitConfirm);
  game.RunFrames(60);
  Key(kEscape);
  ASSERT_EQ(State(), c.state);
  EXPECT_EQ(ScreenDump(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ExitQuestionOverEveryScreenTest,
                         ::testing::ValuesIn(ExitQuestionOverEveryScreenTest::Cases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST_F(ExitQuestionOverEveryScreenTest, ARaceComesBackPausedAndGoesOnWhereItStood) {
  Race();
  ASSERT_EQ(State(), app::ssRace);
  const std::string before = ScreenDump();
  CloseRequest();
  ASSERT_EQ(State(), app::ssExitConfirm);
  game.RunFrames(60);
  Key(kEscape);
  ASSERT_EQ(State(), app::ssPause);
  Key('P');
  ASSERT_EQ(State(), app::ssRace);
  EXPECT_EQ(ScreenDump(), before);
}

}  // namespace
}  // namespace menu_test
