// A whole career through the real screens: the truck chosen, a race driven to the finish line, the
// results and the next race, a race lost to the clock, the final score, the send-score question,
// the high-score table with the new entry, and the way out.

#include "tests/app/MenuFixture.h"
#include "tests/support/Autopilot.h"

#include "app/Form1.h"
#include "platform/Backend.h"

namespace menu_test {
namespace {

using namespace platform::vk;

class CareerFlowTest : public MenuFixture {
 protected:
  bool WaitForButton(const char* image, int frames) {
    int x = 0, y = 0;
    return game.RunUntil([&] { return app::FindPageButton(Form(), image, x, y); }, frames);
  }
};

TEST_F(CareerFlowTest, ACareerFromTheTruckScreenToTheHighScoreTable) {
  ToMainMenu();
  Click("b_stgame");
  Click("bc_next");
  Click("bc_race");
  ASSERT_EQ(State(), app::ssRace);
  EXPECT_EQ(Form().Race->Catalogues.CarIndex, 1);
  EXPECT_EQ(Form().Race->Level, 1);

  // The first race, driven to the finish line (a wreck on the way costs a life, not the race).
  test_support::Autopilot driver(Form());
  constexpr int kRaceFrames = 90 * 90;  // a minute and a half of play at most
  for (int i = 0; i < kRaceFrames && (State() == app::ssRace || State() == app::ssTruckWrecked); ++i) {
    driver.Step();
    game.RunFrames(1);
  }
  driver.ReleaseAll();
  ASSERT_EQ(State(), app::ssRaceOver);
  ASSERT_TRUE(WaitForButton("bro_next", 2000));
  const int scoreAfterFirst = Form().Race->Score;
  EXPECT_GT(scoreAfterFirst, 0);
  Click("bro_next");
  ASSERT_EQ(State(), app::ssRace);
  EXPECT_EQ(Form().Race->Level, 2);

  // The second race: nobody drives, the clock runs out and the career ends.
  ASSERT_TRUE(game.RunUntil([&] { return State() == app::ssTimeUp; }, 90 * 200));
  ASSERT_TRUE(game.RunUntil([&] { return State() == app::ssYourScore; }, 300));
  ASSERT_TRUE(WaitForButton("bro_next", 300));
  game.RunFrames(1);
  EXPECT_NE(Texts().find(std::to_string(Form().Race->Score)), std::string::npos) << Texts();
  Click("bro_next");
  ASSERT_EQ(State(), app::ssSendScore);
  Click("b_no1");

  // The table shows the new entry.
  ASSERT_EQ(State(), app::ssHighScores);
  game.RunFrames(1);
  EXPECT_NE(Texts().find("Вася"), std::string::npos) << Texts();
  EXPECT_NE(Texts().find(std::to_string(Form().Race->Score)), std::string::npos) << Texts();
  Key(kEscape);
  ASSERT_EQ(State(), app::ssMainMenu);
  Click("b_exit");
  Key(kReturn);
  EXPECT_EQ(State(), app::ssExitScreen);
}

}  // namespace
}  // namespace menu_test
