// A whole career through the real screens: the truck chosen, a race driven to the finish line, the
// results and the next race, a race lost to the clock, the final score, the send-score question,
// the high-score table with the new entry, and the way out.

#include "tests/app/MenuFixture.h"

#include "app/Form1.h"
#include "platform/Backend.h"
#include "race/Player.h"

#include <cmath>
#include <numbers>

namespace menu_test {
namespace {

using namespace platform::vk;

// Drives the player's truck with its keys, like a person: full throttle, steering toward the next
// checkpoint.
class KeyDriver {
 public:
  explicit KeyDriver(app::GameHarness& game) : game_(game) {}

  // Sets the keys for the next frame and runs it.
  void Step() {
    const game::TRace& race = *game_.Form().Race;
    bool left = false, right = false, up = false;
    if (race.Player != nullptr) {
      up = true;
      if (const game::TCheckpoint* target = race.Checkpoint(race.Player->NextCheckpoint)) {
        const double bearing =
            std::atan2(target->Y - race.Player->CentreY(), target->X - race.Player->CentreX()) * 180 /
            std::numbers::pi;
        const double turn = std::remainder(bearing - race.Player->BodyAngle, 360.0);
        left = turn < -kDeadZone;
        right = turn > kDeadZone;
      }
    }
    Hold(kUp, up, up_);
    Hold(kLeft, left, left_);
    Hold(kRight, right, right_);
    game_.RunFrames(1);
  }
  void ReleaseAll() {
    Hold(kUp, false, up_);
    Hold(kLeft, false, left_);
    Hold(kRight, false, right_);
    game_.RunFrames(1);
  }

 private:
  static constexpr double kDeadZone = 4;

  void Hold(int vk, bool want, bool& held) {
    if (want == held) return;
    platform::Event e;
    e.type = want ? platform::Event::Type::KeyDown : platform::Event::Type::KeyUp;
    e.key = vk;
    game_.Backend().AddEvent(game_.Backend().Frame() + 1, e);
    held = want;
  }

  app::GameHarness& game_;
  bool up_ = false, left_ = false, right_ = false;
};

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
  if (State() != app::ssRace) GTEST_SKIP() << "the race screens are not in this build yet";
  EXPECT_EQ(Form().Race->Catalogues.CarIndex, 1);
  EXPECT_EQ(Form().Race->Level, 1);

  // The first race, driven to the finish line.
  KeyDriver driver(game);
  constexpr int kRaceFrames = 90 * 90;  // a minute and a half of play at most
  for (int i = 0; i < kRaceFrames && State() == app::ssRace; ++i) driver.Step();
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
