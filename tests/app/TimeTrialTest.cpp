// The time trial: a level's road of the day raced from the main menu against the clock, the best
// run kept as a replay that plays again to the same state, and its ghost, which must leave the
// race exactly as it would be without it.

#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayRun.h"
#include "app/ScreenDriver.h"
#include "app/TimeTrial.h"
#include "app/TimeTrialScreen.h"
#include "app/TrialOverScreen.h"
#include "engine/Random.h"
#include "platform/Codepage.h"
#include "race/Career.h"
#include "race/Ghost.h"
#include "race/Player.h"
#include "race/RoadPlan.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace vk = platform::vk;

constexpr int32_t kDay = 20240229;
// Long enough for a level-1 road at the autopilot's pace.
constexpr int kMaxRunFrames = 90 * 240;

class TimeTrialTest : public ::testing::Test {
 protected:
  TimeTrialTest() : game({}, Options()) {}
  static app::TFormOptions Options() {
    app::TFormOptions o;
    o.seed = 4;
    o.recordReplays = true;
    o.trialDay = kDay;
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(game.Start());
    Form().Profiles.Add(platform::Utf8ToCp1251("Вася"));
    Form().PlayerName = Form().Profiles.CurrentName();
    Form().LeaveState(app::ssIntro);
    Form().EnterState(app::ssMainMenu);
    game.RunFrames(1);
  }

  app::TForm1& Form() { return game.Form(); }
  game::TRace& Race() { return *Form().Race; }
  // The texts drawn in the last frame, in UTF-8.
  std::string Texts() {
    std::string all;
    for (const auto& t : Form().ScreenTexts) {
      if (t.Frame == Form().FrameCount) all += platform::Cp1251ToUtf8(t.Text) + "\n";
    }
    return all;
  }
  // The autopilot drives the run from the start lights to its end; each frame, check() sees it.
  void DriveRun(const std::function<void()>& check = nullptr) {
    ASSERT_EQ(Form().ScreenState, app::ssRace);
    for (int i = 0; i < kMaxRunFrames && Form().ScreenState != app::ssTrialOver; ++i) {
      pilot.Step();
      game.RunFrames(1);
      if (check) check();
    }
    pilot.ReleaseAll();
    ASSERT_EQ(Form().ScreenState, app::ssTrialOver);
  }

  test_support::ScopedGameFolder folder;
  app::GameHarness game;
  test_support::Autopilot pilot{game.Form()};
};

TEST_F(TimeTrialTest, ARunFromTheMenuIsKeptAsTheRoadsBestAndReplaysToTheSameState) {
  ASSERT_TRUE(app::ClickPageButton(game, "b_trial"));
  ASSERT_EQ(Form().ScreenState, app::ssTimeTrial);
  game.RunFrames(1);
  EXPECT_NE(Texts().find("Roads of 2024-02-29"), std::string::npos) << Texts();
  // Down then up again: level 1; Enter races it.
  app::PressKey(game, vk::kDown);
  app::PressKey(game, vk::kUp);
  app::PressKey(game, vk::kReturn);
  game.RunFrames(1);
  ASSERT_EQ(Form().ScreenState, app::ssRace);
  EXPECT_TRUE(Race().TimeTrial);
  EXPECT_EQ(Race().Level, 1);
  EXPECT_EQ(Race().EnemyCount, 0);
  EXPECT_EQ(Race().ClockTime().Minutes, 0);
  EXPECT_EQ(Race().ClockTime().Seconds, 0);
  ASSERT_NE(Form().Trial, nullptr);
  EXPECT_EQ(Form().Trial->Ghost(), nullptr);  // no best run yet

  DriveRun();
  // The clock counted up to the finish, and that is the run's time.
  const int64_t time = game::ToHundredths(Race().PlayerTime);
  EXPECT_GT(time, 20 * 100);
  EXPECT_EQ(time, game::ToHundredths(Race().ClockTime()));
  EXPECT_GE(Race().Lives, 3);  // no life lost, whatever happened
  const std::string original = app::RaceStateJson(Race());

  // Kept as the road's best, and it plays again to the same state.
  const std::optional<game::TReplay> best = app::ReadTrialBest(Form().ReplayFolder(), 1, kDay);
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->TrialHundredths, time);
  EXPECT_EQ(best->Races.front().Start.RandState, game::TimeTrialSeed(1, kDay));
  const app::TReplayRunResult replayed = app::PlayReplayWithoutDrawing(*best);
  ASSERT_TRUE(replayed.Ok) << replayed.Error;
  EXPECT_EQ(replayed.RaceJson, original);
  // A trial is no career: the score checker refuses it.
  EXPECT_FALSE(app::VerifyCareerReplay(*best).Ok);
  // The same run with another time is not the run it claims to be.
  game::TReplay claimed = *best;
  claimed.TrialHundredths -= 1;
  const app::TReplayRunResult refused = app::PlayReplayWithoutDrawing(claimed);
  EXPECT_FALSE(refused.Ok);
  EXPECT_NE(refused.Error.find("time"), std::string::npos) << refused.Error;

  // Back on the trial's screen, the level shows its best time.
  game.RunFrames(1);
  EXPECT_NE(Texts().find(app::TrialTimeText(static_cast<int32_t>(time))), std::string::npos) << Texts();
  app::PressKey(game, vk::kEscape);
  game.RunFrames(1);
  ASSERT_EQ(Form().ScreenState, app::ssTimeTrial);
  EXPECT_NE(Texts().find(app::TrialTimeText(static_cast<int32_t>(time))), std::string::npos) << Texts();
  // Esc: the main menu, with the career's best times untouched.
  app::PressKey(game, vk::kEscape);
  game.RunFrames(1);
  EXPECT_EQ(Form().ScreenState, app::ssMainMenu);
  EXPECT_EQ(Form().Trial, nullptr);
  EXPECT_GE(Race().Catalogues.BestTime(0).Minutes, game::TCatalogues::kNoBestTimeMinutes);
}

// Driven the same way, a run with the best run's ghost beside it ends in exactly the state of the
// run without it: the ghost is drawn, and meets, takes and changes nothing. Its truck is where the
// best run's truck was in every frame.
TEST_F(TimeTrialTest, TheGhostTouchesNothing) {
  ASSERT_TRUE(app::ClickPageButton(game, "b_trial"));
  app::PressKey(game, vk::kReturn);
  game.RunFrames(1);
  DriveRun();
  const std::string withoutGhost = app::RaceStateJson(Race());
  const int32_t score = Race().Score;

  // "Again" (Enter): the same road, with the first run's ghost.
  app::PressKey(game, vk::kReturn);
  game.RunFrames(1);
  ASSERT_EQ(Form().ScreenState, app::ssRace);
  ASSERT_NE(Form().Trial, nullptr);
  game::TGhost* ghost = Form().Trial->Ghost();
  ASSERT_NE(ghost, nullptr) << Form().Trial->GhostError();
  int64_t compared = 0;
  DriveRun([&] {
    const std::optional<game::TGhostPose> pose = game::PlayerPose(Race());
    const int64_t steps = Form().Trial->WorldSteps();
    if (!pose || steps >= static_cast<int64_t>(ghost->Track().size())) return;
    ASSERT_EQ(ghost->Track()[static_cast<size_t>(steps)], *pose) << "after " << steps << " world frames";
    ++compared;
  });
  EXPECT_GT(compared, 1000);
  EXPECT_GT(ghost->Drawn(), 1000);
  EXPECT_EQ(app::RaceStateJson(Race()), withoutGhost);
  EXPECT_EQ(Race().Score, score);
  // The second run, started straight after the first one's finish, replays to its state too.
  const app::TReplayRunResult again = app::PlayReplayWithoutDrawing(Form().Trial->Run());
  ASSERT_TRUE(again.Ok) << again.Error;
  EXPECT_EQ(again.RaceJson, withoutGhost);
  // The same time is no new best.
  auto* over = dynamic_cast<app::TTrialOverScreen*>(Form().TopScreen());
  ASSERT_NE(over, nullptr);
  EXPECT_FALSE(over->NewBest());
}

// The road is the level's and the day's: the same for every run of that day, another on another
// day, and the career's own roads go on as before.
TEST(TimeTrialRoadTest, OneRoadPerLevelAndDay) {
  const auto plan = [](int32_t level, int32_t day) {
    game::TRace race;
    game::NewTimeTrial(race, level);
    engine::SetRandState(game::TimeTrialSeed(level, day));
    game::GenerateRoad(race.Road, race.RoadLength, race.CurveRunMin, race.CurveRunMax);
    return std::vector<uint8_t>(race.Road.PieceKinds.begin(),
                                race.Road.PieceKinds.begin() + race.Road.PieceTotal);
  };
  EXPECT_EQ(plan(3, kDay), plan(3, kDay));
  EXPECT_NE(plan(3, kDay), plan(3, kDay + 1));
  EXPECT_NE(plan(3, kDay), plan(4, kDay));
  // A level's trial has that level's road length and no opponents.
  game::TRace career;
  game::NewCareer(career);
  for (int32_t level = 2; level <= 5; ++level) {
    career.Level = level;
    game::RaiseDifficulty(career);
  }
  game::TRace trial;
  game::NewTimeTrial(trial, 5);
  EXPECT_EQ(trial.RoadLength, career.RoadLength);
  EXPECT_EQ(trial.CurveRunMin, career.CurveRunMin);
  EXPECT_EQ(trial.OpponentCount, 0);
  EXPECT_TRUE(trial.TimeTrial);
}

}  // namespace
