// Whole races through the headless game: a career started as the truck screen starts it, the start
// lights, the autopilot driving to the finish, the results and the next race; the clock running
// out; every life lost; pause, the Enter key (and its developer switch) and the wrong way; and a race
// replayed bit for bit.

#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/MenuSprites.h"
#include "app/RaceOverScreen.h"
#include "engine/OmegaButton.h"
#include "platform/Backend.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/RaceControl.h"

#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

using app::TForm1;
namespace vk = platform::vk;

class RaceScreensTest : public ::testing::Test {
 protected:
  RaceScreensTest() : game({}, Options()) {}
  static app::TFormOptions Options() {
    app::TFormOptions o;
    o.seed = 4;
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(game.Start());
    test_support::StartCareer(Form());
  }

  TForm1& Form() { return game.Form(); }
  game::TRace& Race() { return *Form().Race; }

  // Runs frames with the autopilot at the wheel until pred holds; false when maxFrames ran out.
  bool DriveUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      pilot.Step();
      game.RunFrames(1);
    }
    return pred();
  }
  bool RunUntil(const std::function<bool()>& pred, int maxFrames) { return game.RunUntil(pred, maxFrames); }
  void Press(int key) {
    Form().FormKeyDown(key);
    Form().FormKeyUp(key);
  }
  // The texts drawn in the last frame, each followed by "|".
  std::string Texts() const {
    std::string all;
    for (const auto& t : const_cast<RaceScreensTest*>(this)->game.Form().ScreenTexts) all += t.Text + "|";
    return all;
  }
  std::string Clock() const {
    const game::TRace& r = *const_cast<RaceScreensTest*>(this)->game.Form().Race;
    return std::to_string(r.ClockMinutes) + ":" + std::to_string(r.ClockSeconds) + ":" +
           std::to_string(r.ClockHundredths);
  }

  test_support::ScopedGameFolder folder;
  app::GameHarness game;
  test_support::Autopilot pilot{game.Form()};
};

TEST_F(RaceScreensTest, ACareerRaceFromTheStartLightsToTheNextRace) {
  EXPECT_EQ(Form().ScreenState, app::ssRace);
  EXPECT_EQ(Race().Level, 1);
  EXPECT_EQ(Race().EnemyCount, 3);
  EXPECT_EQ(Clock(), "1:0:0");
  // The start lights: nobody moves for 250 frames, the clock stands.
  const double gridY = Race().Checkpoints[1].Y;
  ASSERT_TRUE(DriveUntil([&] { return Form().MenuSlideFrame() == game::kStartSignalFrame; }, 400));
  EXPECT_FALSE(Race().Player->ControlEnabled);
  EXPECT_DOUBLE_EQ(Race().Checkpoints[1].Y, gridY);
  EXPECT_DOUBLE_EQ(Race().Enemies[0]->Speed, 0);
  EXPECT_FALSE(Form().RaceTimer->Enabled());
  EXPECT_EQ(Clock(), "1:0:0");
  DriveUntil([] { return false; }, 1);  // the signal
  EXPECT_TRUE(Race().Player->ControlEnabled);
  EXPECT_TRUE(Form().RaceTimer->Enabled());
  EXPECT_TRUE(Race().Enemies[2]->Driving);

  // The autopilot drives the whole road.
  ASSERT_TRUE(DriveUntil([&] { return Race().RaceFinished; }, 7000)) << Clock();
  const int32_t place = Race().FinishPlace;
  EXPECT_GE(place, 1);
  EXPECT_LE(place, 4);
  EXPECT_FALSE(Form().RaceTimer->Enabled());
  // The race runs on for 150 frames after the finish's own, then the results open over it.
  game.RunFrames(149);
  EXPECT_EQ(Form().ScreenState, app::ssRace);
  game.RunFrames(1);
  ASSERT_EQ(Form().ScreenState, app::ssRaceOver);
  const int32_t bonus = 500 / place;
  EXPECT_EQ(Race().RaceBonus, bonus);
  const int32_t scoreBefore = Race().ScoreAtResults;
  ASSERT_NE(Form().FindScreen<app::TRaceOverScreen>(), nullptr);
  // The lines come one by one; the button stays hidden until the bonus is in the score.
  ASSERT_TRUE(
      RunUntil([&] { return Form().FindScreen<app::TRaceOverScreen>()->NextRaceButton->Visible; }, 2000));
  EXPECT_EQ(Race().RaceBonus, 0);
  EXPECT_EQ(Race().Score, scoreBefore + bonus);
  EXPECT_EQ(Form().FindScreen<app::TRaceOverScreen>()->ResultsStep, 4);
  EXPECT_EQ(Form().MenuSlideFrame(), 351 + bonus + 101 + 1);

  // The next race: one level on, a bigger field, a longer road, more time.
  const engine::TOmegaButton& button = *Form().FindScreen<app::TRaceOverScreen>()->NextRaceButton;
  game.Backend().Click(game.Backend().Frame() + 1, button.Left + button.Width / 2,
                       button.Top + button.Height / 2);
  game.RunFrames(2);
  EXPECT_EQ(Form().ScreenState, app::ssRace);
  EXPECT_EQ(Race().Level, 2);
  EXPECT_EQ(Race().EnemyCount, 4);
  EXPECT_EQ(Race().RoadLength, 110);
  EXPECT_EQ(Race().Road.PieceTotal, 110 + 21);
  EXPECT_EQ(Race().Score, scoreBefore + bonus);
  EXPECT_EQ(Clock(), "1:6:0");
  EXPECT_FALSE(Race().RaceFinished);
  EXPECT_LE(Form().MenuSlideFrame(), 2);  // the start lights again
}

TEST_F(RaceScreensTest, TheHudAndTheTitle) {
  game.RunFrames(1);
  EXPECT_EQ(Texts(), "Level 1|4/4|1:00:00|3|0|");
  Race().Score = 1234;
  Race().Lives = 2;
  Race().ClockSeconds = 7;
  Race().ClockHundredths = 5;
  game.RunFrames(150);  // the title is gone from frame 150
  EXPECT_EQ(Texts(), "4/4|1:07:05|2|1234|");
}

TEST_F(RaceScreensTest, TheClockRunsOut) {
  // Nobody drives the player's truck.
  ASSERT_TRUE(RunUntil([&] { return Form().ScreenState != app::ssRace; }, 6000 + 400));
  EXPECT_EQ(Form().ScreenState, app::ssTimeUp);
  EXPECT_EQ(Clock(), "0:0:0");
  EXPECT_FALSE(Form().RaceTimer->Enabled());
  ASSERT_NE(Form().TopScreen()->GamePicture, nullptr);
  EXPECT_EQ(Form().TopScreen()->GamePicture->Name(), "yourscoreis");
  // The clock ran out between frames; that loop turn's frame was the screen's first.
  EXPECT_EQ(Form().MenuSlideFrame(), 1);
  game.RunFrames(198);
  EXPECT_EQ(Form().LastEnteredState, app::ssTimeUp);
  game.RunFrames(1);
  // After 200 frames the final score takes over.
  EXPECT_EQ(Form().ScreenState, app::ssYourScore);
  ASSERT_NE(Form().TopScreen()->GamePicture, nullptr);
  EXPECT_EQ(Form().TopScreen()->GamePicture->Name(), "yourscore");
}

TEST_F(RaceScreensTest, EveryLifeLostToTheWalls) {
  // Full throttle hard left: into the wall, again and again.
  Form().FormKeyDown(vk::kUp);
  Form().FormKeyDown(vk::kLeft);
  std::vector<int32_t> livesAtWrecks;
  int frames = 0;
  while (Form().LastEnteredState != app::ssGameOver && frames < 8000) {
    const uint8_t before = Form().ScreenState;
    game.RunFrames(1);
    ++frames;
    if (before == app::ssRace && Form().ScreenState == app::ssTruckWrecked)
      livesAtWrecks.push_back(Race().Lives);
    if (before == app::ssTruckWrecked && Form().ScreenState == app::ssRace) {
      // Back on the road two checkpoints behind, protected, without the start lights.
      EXPECT_EQ(Form().MenuSlideFrame(), game::kAfterStartFrame);
      EXPECT_TRUE(Race().Player->Blinking);
      EXPECT_EQ(Race().Player->Health, 100);
      EXPECT_TRUE(Race().Player->ControlEnabled);
      EXPECT_TRUE(Form().RaceTimer->Enabled());
    }
  }
  ASSERT_EQ(Form().ScreenState, app::ssGameOver) << frames;
  EXPECT_EQ(livesAtWrecks, (std::vector<int32_t>{3, 2, 1}));
  // The last wreck takes no life: the career ends with the one left.
  EXPECT_EQ(Race().Lives, 1);
}

TEST_F(RaceScreensTest, PauseFreezesTheRaceAndTheLights) {
  game.RunFrames(100);
  Press('P');
  game.RunFrames(1);
  ASSERT_EQ(Form().ScreenState, app::ssPause);
  game.RunFrames(300);
  EXPECT_EQ(Form().MenuSlideFrame(), 101);  // the lights wait
  Press('P');
  game.RunFrames(1);
  EXPECT_EQ(Form().ScreenState, app::ssRace);
  EXPECT_FALSE(Form().RaceTimer->Enabled());  // not before the start signal
  ASSERT_TRUE(DriveUntil([&] { return Form().MenuSlideFrame() == game::kAfterStartFrame; }, 500));
  DriveUntil([] { return false; }, 100);
  pilot.ReleaseAll();
  ASSERT_NE(Form().Cursor, nullptr);
  EXPECT_FALSE(Form().Cursor->Visible);  // no pointer over a running race
  Press('P');
  game.RunFrames(1);  // the key is read at the end of the frame
  ASSERT_EQ(Form().ScreenState, app::ssPause);
  EXPECT_FALSE(Form().RaceTimer->Enabled());
  EXPECT_TRUE(Form().Cursor->Visible);
  const std::string clock = Clock();
  const double checkpointY = Race().Checkpoints[5].Y;
  game.RunFrames(200);
  EXPECT_EQ(Clock(), clock);
  EXPECT_DOUBLE_EQ(Race().Checkpoints[5].Y, checkpointY);
  Press(vk::kEscape);
  game.RunFrames(1);
  EXPECT_EQ(Form().ScreenState, app::ssRace);
  EXPECT_TRUE(Form().RaceTimer->Enabled());
}

// The pause and the in-race menu over a wreck hold the wreck: going on, it runs its course and the
// life is lost as without them.
TEST_F(RaceScreensTest, PauseAndTheRaceMenuOverAWreckGoBackToTheWreck) {
  struct Case {
    const char* what;
    int open;
    uint8_t held;
    int close;
  } cases[] = {{"pause", 'P', app::ssPause, 'P'},
               {"in-race menu, then no", vk::kEscape, app::ssQuitRace, vk::kEscape}};
  for (const Case& c : cases) {
    if (Form().ScreenState != app::ssRace) {
      Form().LeaveState(Form().ScreenState);
      test_support::StartCareer(Form());
    }
    ASSERT_TRUE(DriveUntil([&] { return Form().MenuSlideFrame() == game::kAfterStartFrame; }, 500)) << c.what;
    pilot.ReleaseAll();
    const int32_t lives = Race().Lives;
    Race().CrashPending = true;
    game.RunFrames(1);
    ASSERT_EQ(Form().ScreenState, app::ssTruckWrecked) << c.what;
    game.RunFrames(20);
    const int32_t wreckFrame = Form().MenuSlideFrame();
    const bool clock = Form().RaceTimer->Enabled();
    Press(c.open);
    game.RunFrames(1);
    ASSERT_EQ(Form().ScreenState, c.held) << c.what;
    game.RunFrames(50);
    Press(c.close);
    game.RunFrames(1);
    ASSERT_EQ(Form().ScreenState, app::ssTruckWrecked) << c.what;
    EXPECT_EQ(Form().RaceTimer->Enabled(), clock) << c.what;
    EXPECT_FALSE(Race().Player->ControlEnabled) << c.what;
    EXPECT_EQ(Form().MenuSlideFrame(), wreckFrame + 1) << c.what;
    ASSERT_TRUE(RunUntil([&] { return Form().ScreenState == app::ssRace; }, game::kWreckFrames + 10))
        << c.what;
    EXPECT_EQ(Race().Lives, lives - 1) << c.what;
    EXPECT_EQ(Race().Player->Health, 100) << c.what;
  }
}

TEST_F(RaceScreensTest, APauseInTheFrameOfAWreckComesFirst) {
  ASSERT_TRUE(DriveUntil([&] { return Form().MenuSlideFrame() == game::kAfterStartFrame; }, 500));
  pilot.ReleaseAll();
  Race().CrashPending = true;
  Press('P');
  game.RunFrames(1);
  ASSERT_EQ(Form().ScreenState, app::ssPause);
  EXPECT_FALSE(Form().RaceTimer->Enabled());
  Press('P');
  game.RunFrames(2);  // the race goes on, and the wreck takes the screen in its first frame
  EXPECT_EQ(Form().ScreenState, app::ssTruckWrecked);
}

// Another window takes the focus (or the game is minimised): the race pauses and stays paused when
// the focus comes back, until the player's key; a wreck plays out first; away from a race, nothing
// is kept for later.
TEST_F(RaceScreensTest, LosingTheFocusPausesTheRaceUntilThePlayersKey) {
  const auto focus = [&](platform::Event::Type type) {
    platform::Event e;
    e.type = type;
    game.Backend().AddEvent(game.Backend().Frame() + 1, e);
    game.RunFrames(1);
  };
  ASSERT_TRUE(DriveUntil([&] { return Form().MenuSlideFrame() == game::kAfterStartFrame; }, 500));
  DriveUntil([] { return false; }, 60);
  pilot.ReleaseAll();
  ASSERT_TRUE(Form().RaceTimer->Enabled());
  focus(platform::Event::Type::FocusLost);
  ASSERT_EQ(Form().ScreenState, app::ssPause);
  const std::string clock = Clock();
  game.RunFrames(450);
  focus(platform::Event::Type::FocusGained);
  game.RunFrames(90);
  EXPECT_EQ(Form().ScreenState, app::ssPause) << "not by itself";
  EXPECT_EQ(Clock(), clock);
  Press('P');
  game.RunFrames(1);
  EXPECT_EQ(Form().ScreenState, app::ssRace);
  EXPECT_TRUE(Form().RaceTimer->Enabled());
  game.RunFrames(100);
  EXPECT_EQ(Form().ScreenState, app::ssRace) << "paused once per time away";

  // Away during a wreck: the explosion plays out, then the race waits.
  Race().CrashPending = true;
  game.RunFrames(1);
  ASSERT_EQ(Form().ScreenState, app::ssTruckWrecked);
  focus(platform::Event::Type::FocusLost);
  EXPECT_EQ(Form().ScreenState, app::ssTruckWrecked);
  ASSERT_TRUE(RunUntil([&] { return Form().ScreenState != app::ssTruckWrecked; }, 400));
  game.RunFrames(1);
  EXPECT_EQ(Form().ScreenState, app::ssPause);
  Press(vk::kEscape);
  game.RunFrames(1);
  EXPECT_EQ(Form().ScreenState, app::ssRace);

  // Away on the in-race menu and back: no pause waits for the race afterwards.
  Press(vk::kEscape);
  game.RunFrames(1);
  ASSERT_EQ(Form().ScreenState, app::ssQuitRace);
  focus(platform::Event::Type::FocusLost);
  Press(vk::kEscape);
  game.RunFrames(2);
  ASSERT_EQ(Form().ScreenState, app::ssRace);
  game.RunFrames(20);
  EXPECT_EQ(Form().ScreenState, app::ssRace);
}

// Enter ends a race in first place only behind the developer switch; for a player it does nothing.
TEST(RaceEnterKeyTest, EnterWinsTheRaceOnlyBehindTheDeveloperSwitch) {
  for (const bool enterWins : {false, true}) {
    SCOPED_TRACE(enterWins ? "--dev-enter-wins" : "default");
    test_support::ScopedGameFolder folder;
    app::TFormOptions options;
    options.seed = 4;
    options.enterWinsRace = enterWins;
    app::GameHarness game({}, options);
    ASSERT_TRUE(game.Start());
    test_support::StartCareer(game.Form());
    TForm1& form = game.Form();
    game.RunFrames(10);
    form.FormKeyDown(vk::kReturn);
    form.FormKeyUp(vk::kReturn);
    game.RunFrames(1);
    if (!enterWins) {
      EXPECT_EQ(form.ScreenState, app::ssRace);
      EXPECT_EQ(form.Race->FinishPlace, 0);
      // Not kept for later either: the race goes on as if nothing was pressed.
      EXPECT_FALSE(form.KeysReleased[vk::kReturn]);
      game.RunFrames(300);
      EXPECT_EQ(form.ScreenState, app::ssRace);
      continue;
    }
    ASSERT_EQ(form.ScreenState, app::ssRaceOver);
    EXPECT_EQ(form.Race->FinishPlace, 1);
    EXPECT_EQ(form.Race->RaceBonus, 500);
    EXPECT_EQ(form.Race->FinishMinutes, 0);  // no real finish: the finish clock is left as it was
    EXPECT_FALSE(form.FindScreen<app::TRaceOverScreen>()->NextRaceButton->Visible);
  }
}

TEST_F(RaceScreensTest, FarTheWrongWayTheTruckIsPutBackOnTheRoad) {
  ASSERT_TRUE(DriveUntil([&] { return Race().Player->NextCheckpoint >= 4; }, 2000));
  pilot.ReleaseAll();
  // Heading down the screen beyond 300 pixels the wrong way: the warning.
  Race().Player->WrongWay = -400;
  Race().Player->BodyAngle = Race().Player->MoveAngle = 90;
  Race().Player->Speed = 1;
  game.RunFrames(1);
  EXPECT_NE(Texts().find("Wrong way!"), std::string::npos) << Texts();
  // Beyond 1000: back on the road.
  const int32_t next = Race().Player->NextCheckpoint;
  Race().Player->WrongWay = -5000;
  game.RunFrames(1);
  EXPECT_DOUBLE_EQ(Race().Player->WrongWay, 0);
  EXPECT_EQ(Race().Player->NextCheckpoint, next - 1);
  EXPECT_TRUE(Race().Player->Blinking);
  EXPECT_DOUBLE_EQ(Race().Player->Speed, 0);
}

// The same seed and the same keys give the same race, bit for bit.
TEST(RaceReplayTest, TheSameRaceTwice) {
  std::vector<std::string> dumps[2];
  for (auto& run : dumps) {
    test_support::ScopedGameFolder folder;
    app::TFormOptions options;
    options.seed = 11;
    app::GameHarness game({}, options);
    ASSERT_TRUE(game.Start());
    test_support::StartCareer(game.Form());
    test_support::Autopilot pilot(game.Form());
    for (int frame = 1; frame <= 3000; ++frame) {
      pilot.Step();
      game.RunFrames(1);
      if (frame % 250 == 0) run.push_back(game.DumpJson());
    }
  }
  ASSERT_EQ(dumps[0].size(), dumps[1].size());
  for (size_t i = 0; i < dumps[0].size(); ++i) EXPECT_EQ(dumps[0][i], dumps[1][i]) << "dump " << i;
  // The race did get going: the dumps differ from one another.
  EXPECT_NE(dumps[0].front(), dumps[0].back());
}

// A slow display must not cost the race: the same keys give the same race, game frame for game
// frame, whether every frame is drawn or every picture takes 40 ms (some four game frames run for
// each one shown).
TEST(RaceTimingTest, ARaceOnASlowDisplayEndsInTheSameFrameAsAtFullSpeed) {
  constexpr int64_t kBeforeRace = 5;
  constexpr int kMaxRaceFrames = 90 * 90;
  constexpr int64_t kIntoResults = 40;
  constexpr int kDrivingKeys[] = {vk::kUp, vk::kDown, vk::kLeft, vk::kRight};
  struct Outcome {
    std::string dump;
    int64_t frames = 0;
    int32_t menuSlideFrame = 0;
    int32_t place = 0;
    std::string finishClock;
    int32_t score = 0;
    uint64_t presented = 0;
  };
  const auto outcome = [](app::GameHarness& game) {
    const TForm1& form = game.Form();
    const game::TRace& race = *form.Race;
    Outcome o;
    // Figures of the display itself differ by design; everything the game keeps must not.
    o.dump = std::regex_replace(game.DumpJson(),
                                std::regex(R"re("(frameRate|presented|quadsLastFrame)":\d+,?)re"), "");
    o.frames = static_cast<int64_t>(game.App().Frames());
    o.menuSlideFrame = form.MenuSlideFrame();
    o.place = race.FinishPlace;
    o.finishClock = std::to_string(race.FinishMinutes) + ":" + std::to_string(race.FinishSeconds) + ":" +
                    std::to_string(race.FinishHundredths);
    o.score = race.Score;
    o.presented = game.Backend().Recorder()->PresentCount();
    return o;
  };
  app::TFormOptions options;
  options.seed = 4;

  // At full speed, the autopilot at the wheel; its key changes are kept as a script.
  std::vector<platform::ScriptedEvent> keys;
  Outcome full;
  int64_t resultsFrame = 0;
  {
    test_support::ScopedGameFolder folder;
    app::GameHarness game({}, options);
    ASSERT_TRUE(game.Start());
    game.RunFrames(kBeforeRace);
    test_support::StartCareer(game.Form());
    test_support::Autopilot pilot(game.Form());
    const auto racing = [&] {
      return game.Form().ScreenState == app::ssRace || game.Form().ScreenState == app::ssTruckWrecked;
    };
    for (int i = 0; i < kMaxRaceFrames && racing(); ++i) {
      const auto before = game.Form().KeysDown;
      pilot.Step();
      for (const int key : kDrivingKeys) {
        if (game.Form().KeysDown[key] == before[key]) continue;
        platform::Event e;
        e.type = game.Form().KeysDown[key] ? platform::Event::Type::KeyDown : platform::Event::Type::KeyUp;
        e.key = key;
        keys.push_back({game.Backend().Frame() + 1, e});
      }
      game.RunFrames(1);
    }
    ASSERT_EQ(game.Form().ScreenState, app::ssRaceOver);
    resultsFrame = game.Backend().Frame();
    game.RunFrames(kIntoResults);
    full = outcome(game);
  }
  ASSERT_GT(full.place, 0);
  ASSERT_GT(keys.size(), 10u);

  // The same keys on a display that takes 40 ms a picture.
  test_support::ScopedGameFolder folder;
  platform::HeadlessOptions slowDisplay;
  slowDisplay.drawCostMs = 40;
  app::GameHarness game(slowDisplay, options);
  ASSERT_TRUE(game.Start());
  game.RunFrames(kBeforeRace);
  test_support::StartCareer(game.Form());
  game.Backend().AddEvents(keys);
  game.RunFrames(full.frames - kBeforeRace);
  const Outcome slow = outcome(game);

  EXPECT_EQ(slow.frames, full.frames);
  // The results screen counts its frames from its start: it started in the same game frame.
  EXPECT_EQ(slow.menuSlideFrame, full.menuSlideFrame);
  EXPECT_EQ(full.frames - 1 - full.menuSlideFrame, resultsFrame);
  EXPECT_EQ(slow.place, full.place);
  EXPECT_EQ(slow.finishClock, full.finishClock);
  EXPECT_EQ(slow.score, full.score);
  EXPECT_EQ(slow.dump, full.dump);
  // And the display really was slow: far fewer pictures for the same race.
  EXPECT_LT(slow.presented * 3, full.presented);
}

}  // namespace
