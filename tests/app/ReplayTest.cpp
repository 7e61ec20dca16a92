// Replays: careers played through the headless game with every race recorded, then played again
// from the files, without drawing (the score checker) and through `kartova --replay` itself. The
// race must end exactly as it did: the same state, byte for byte, and the same score.

#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayRun.h"
#include "engine/OmegaButton.h"
#include "platform/Backend.h"
#include "race/Player.h"
#include "race/RaceControl.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace vk = platform::vk;

class ReplayTest : public ::testing::Test {
 protected:
  explicit ReplayTest(bool enterWins = false) : game({}, Options(enterWins)) {}
  static app::TFormOptions Options(bool enterWins = false) {
    app::TFormOptions o;
    o.seed = 4;
    o.recordReplays = true;
    o.enterWinsRace = enterWins;
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(game.Start());
    test_support::StartCareer(Form());
  }

  app::TForm1& Form() { return game.Form(); }
  game::TRace& Race() { return *Form().Race; }
  void Press(int key) {
    Form().FormKeyDown(key);
    Form().FormKeyUp(key);
  }
  bool DriveUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      pilot.Step();
      game.RunFrames(1);
    }
    return pred();
  }
  bool CareerOver() {
    const int s = Form().LastEnteredState;
    return s == app::ssGameOver || s == app::ssTimeUp || Form().ScreenState == app::ssYourScore;
  }
  // The window's close request, handled in the next frame.
  void CloseRequest() {
    platform::Event close;
    close.type = platform::Event::Type::CloseRequest;
    game.Backend().AddEvent(game.Backend().Frame() + 1, close);
    game.RunFrames(1);
  }

  // The career just ended: its replay, played again without drawing and by the game's own
  // `--replay` on the headless backend, ends in the state the game is in now.
  void ExpectTheCareerReplaysTheSame() {
    ASSERT_TRUE(CareerOver());
    const std::string original = app::RaceStateJson(Race());
    const int32_t score = Race().Score;
    ASSERT_NE(Form().Replays, nullptr);
    Form().Replays->Flush();
    const std::string bytes = Form().Replays->LastCareer();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(folder.Read(std::string(app::kReplayFolder) + "/" + app::kLastCareerReplay), bytes);

    game::TReplay replay;
    std::string error;
    ASSERT_TRUE(game::DecodeReplay(bytes, std::string(), replay, error)) << error;
    EXPECT_TRUE(replay.CareerFromStart);
    EXPECT_TRUE(replay.CareerOver);
    EXPECT_EQ(replay.FinalScore, score);
    const app::TReplayRunResult checked = app::VerifyCareerReplay(replay);
    ASSERT_TRUE(checked.Ok) << checked.Error;
    EXPECT_EQ(checked.Score, score);
    EXPECT_EQ(checked.RaceJson, original);

    // The program itself, as a player would run it.
    const fs::path dump = folder.Path() / "replay-dump.json";
    const std::string command = std::string(KARTOVA_GAME_DIR) + "/kartova --headless --data-home '" +
                                folder.Path().string() + "' --replay '" +
                                (folder.Path() / app::kReplayFolder / app::kLastCareerReplay).string() +
                                "' --dump '" + dump.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    // {"replay":{...},"race":{...}} against {"race":{...}}.
    const std::string race = original.substr(1, original.size() - 2);
    EXPECT_NE(text.str().find("," + race + "}"), std::string::npos) << text.str() << "\n" << original;
    EXPECT_NE(text.str().find("\"score\":" + std::to_string(score) + ","), std::string::npos) << text.str();
  }

  test_support::ScopedGameFolder folder;
  app::GameHarness game;
  test_support::Autopilot pilot{game.Form()};
};

TEST_F(ReplayTest, ACareerOfTwoRacesEndedByTheClock) {
  // The first race driven to the finish, the results skipped and the next race started by keys.
  ASSERT_TRUE(DriveUntil([&] { return Form().ScreenState == app::ssRaceOver; }, 90 * 120));
  pilot.ReleaseAll();
  ASSERT_TRUE(game.RunUntil(
      [&] {
        Press(vk::kReturn);
        return Form().ScreenState == app::ssRace;
      },
      200));
  EXPECT_EQ(Race().Level, 2);
  // The second: a little driving, then the truck stands until the clock runs out.
  DriveUntil([] { return false; }, 600);
  pilot.ReleaseAll();
  ASSERT_TRUE(game.RunUntil([&] { return CareerOver(); }, 90 * 120));
  EXPECT_EQ(Form().LastEnteredState, app::ssTimeUp);
  EXPECT_GT(Race().Score, 0);
  ExpectTheCareerReplaysTheSame();
  // A first career with points is the player's best.
  int bests = 0;
  for (const auto& entry : fs::directory_iterator(folder.Path() / app::kReplayFolder)) {
    if (entry.path().filename().string().rfind("best-", 0) == 0) {
      ++bests;
      EXPECT_EQ(folder.Read((fs::path(app::kReplayFolder) / entry.path().filename()).string()),
                Form().Replays->LastCareer());
    }
  }
  EXPECT_EQ(bests, 1);
}

TEST_F(ReplayTest, PausesTheMenuTheExitQuestionAndWrecksUntilGameOver) {
  // Full throttle hard left from the grid: into the wall, again and again, until every life is gone.
  Form().FormKeyDown(vk::kUp);
  Form().FormKeyDown(vk::kLeft);
  // During the start lights: the pause, the in-race menu and "no", the exit question and "no"
  // (the race then waits paused).
  game.RunFrames(100);
  Press('P');
  game.RunFrames(40);
  Press('P');
  game.RunFrames(20);
  Press(vk::kEscape);
  game.RunFrames(30);
  ASSERT_EQ(Form().ScreenState, app::ssQuitRace);
  Press(vk::kEscape);
  game.RunFrames(10);
  CloseRequest();
  ASSERT_EQ(Form().ScreenState, app::ssExitConfirm);
  Press(vk::kEscape);
  game.RunFrames(20);
  ASSERT_EQ(Form().ScreenState, app::ssPause);
  Press('P');
  // The pause and the menu over the first wreck.
  // The pause and the menu over the first wreck, the exit question over the second.
  int wrecksHeld = 0;
  for (int i = 0; i < 9000 && !CareerOver(); ++i) {
    game.RunFrames(1);
    if (Form().ScreenState != app::ssTruckWrecked || Form().MenuSlideFrame != 50) continue;
    if (wrecksHeld == 0) {
      Press('P');
      game.RunFrames(25);
      ASSERT_EQ(Form().ScreenState, app::ssPause);
      Press('P');
      game.RunFrames(25);
      Press(vk::kEscape);
      game.RunFrames(25);
      ASSERT_EQ(Form().ScreenState, app::ssQuitRace);
      Press(vk::kEscape);
    } else if (wrecksHeld == 1) {
      CloseRequest();
      ASSERT_EQ(Form().ScreenState, app::ssExitConfirm);
      game.RunFrames(25);
      Press(vk::kEscape);
      game.RunFrames(1);
      ASSERT_EQ(Form().ScreenState, app::ssTruckWrecked);
    }
    ++wrecksHeld;
  }
  EXPECT_EQ(wrecksHeld, 3);
  ASSERT_EQ(Form().LastEnteredState, app::ssGameOver);
  ExpectTheCareerReplaysTheSame();
}

// Changed in any way that changes the race, a career's replay no longer passes for its score: one
// input of one frame, a frame left out, a better start, or the score it claims.
TEST_F(ReplayTest, AChangedReplayIsNotTheCareerItClaims) {
  ASSERT_TRUE(DriveUntil([&] { return Form().MenuSlideFrame == game::kAfterStartFrame; }, 1000));
  DriveUntil([] { return false; }, 300);
  pilot.ReleaseAll();
  ASSERT_TRUE(game.RunUntil([&] { return CareerOver(); }, 90 * 120));
  game::TReplay replay;
  std::string error;
  ASSERT_TRUE(game::DecodeReplay(Form().Replays->LastCareer(), std::string(), replay, error)) << error;
  ASSERT_TRUE(app::VerifyCareerReplay(replay).Ok);

  struct Case {
    const char* what;
    std::function<void(game::TReplay&)> change;
  } cases[] = {
      {"the claimed score", [](game::TReplay& r) { r.FinalScore += 100; }},
      // (Steering acts in each frame it is held; the throttle lasts until it is let go.)
      {"one frame's steering",
       [](game::TReplay& r) {
         for (game::TReplayEvent& e : r.Races[0].Events) {
           if (e.Kind == game::TReplayEventKind::Step && e.Frame == game::kAfterStartFrame + 50) {
             e.Held ^= game::TDriverInput::Bit(game::TControl::Right);
           }
         }
       }},
      {"a frame taken out",
       [](game::TReplay& r) {
         auto& events = r.Races[0].Events;
         events.erase(std::find_if(events.begin(), events.end(), [](const game::TReplayEvent& e) {
           return e.Kind == game::TReplayEventKind::Step && e.Frame == 400;
         }));
       }},
      {"a better start", [](game::TReplay& r) { r.Races[0].Start.Lives = 9; }},
  };
  for (const Case& c : cases) {
    game::TReplay changed = replay;
    c.change(changed);
    // Through the file, as the checker gets it.
    game::TReplay read;
    ASSERT_TRUE(game::DecodeReplay(game::EncodeReplay(changed), std::string(), read, error)) << c.what;
    const app::TReplayRunResult result = app::VerifyCareerReplay(read);
    EXPECT_TRUE(!result.Ok || result.Score != replay.FinalScore) << c.what;
    EXPECT_FALSE(result.Ok) << c.what;
  }
}

class ReplayFilesTest : public ReplayTest {
 protected:
  ReplayFilesTest() : ReplayTest(true) {}
};

// Every race is kept as it ends, the newest twenty of them.
TEST_F(ReplayFilesTest, TheLastTwentyRacesAreKept) {
  int races = 0;
  for (int i = 0; i < 4000 && races < 23; ++i) {
    const bool racing = Form().ScreenState == app::ssRace;
    Press(vk::kReturn);
    game.RunFrames(1);
    if (racing && Form().ScreenState == app::ssRaceOver) ++races;
  }
  ASSERT_EQ(races, 23);
  Form().Replays->Flush();
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.Path() / app::kReplayFolder))
    files.push_back(entry.path().filename().string());
  EXPECT_EQ(files.size(), app::TReplayRecorder::kKeptRaces) << ::testing::PrintToString(files);
  for (const std::string& name : files) EXPECT_EQ(name.rfind("race-", 0), 0u) << name;
  // A race won by the developer switch plays back, but is no career to check.
  game::TReplay replay;
  std::string error;
  ASSERT_TRUE(app::ReadReplayFile(Form().Replays->LastRaceFile().string(), replay, error)) << error;
  EXPECT_TRUE(app::PlayReplayWithoutDrawing(replay).Ok);
  replay.CareerFromStart = replay.CareerOver = true;
  EXPECT_FALSE(app::VerifyCareerReplay(replay).Ok);
}

}  // namespace
