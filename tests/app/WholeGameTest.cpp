// The whole game, headless, from a first start to the next: a profile and options set through the
// screens, a career played to its end, the score sent to the real score server (kartova-scores,
// started by the test on this machine, on SQLite and on PostgreSQL) and entered in the local table,
// the server's table page showing it, the way out through the exit confirmation and the exit screen,
// and everything back on the next start.

#include "tests/scoresupport/ScoreServerProcess.h"
#include "tests/scoresupport/TestStore.h"
#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/ScreenDriver.h"
#include "platform/Codepage.h"

#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

namespace {

using namespace platform::vk;

// A key marker other than the game's default, so that the setting is seen to reach the payload.
constexpr char kKeyMarker[] = "7";

class WholeGameTest : public ::testing::TestWithParam<test_support::TStoreKind> {
 protected:
  void SetUp() override {
    KARTOVA_REQUIRE_STORE(store);
    server = std::make_unique<test_support::TScoreServerProcess>(
        std::vector<std::string>{"--db", store.Database(), "--key", kKeyMarker});
    ASSERT_GT(server->Port(), 0) << ::testing::PrintToString(server->LogLines());
  }
  app::TFormOptions Options() {
    app::TFormOptions o;
    o.seed = 5;
    o.scoreServerHost = server->Host();
    o.scoreKeyMarker = kKeyMarker;
    return o;
  }
  // The server's answer to a GET of this target ("" when there was none).
  std::string Fetch(const std::string& target) {
    httplib::Client client("127.0.0.1", server->Port());
    client.set_url_encode(false);
    const httplib::Result result = client.Get(target);
    return result && result->status == 200 ? result->body : std::string();
  }
  // Log lines of the server for requests of this kind ("version", "hs") with this status. A line is
  // written just after its answer, and read from the server's pipe: give it a moment to arrive.
  int LoggedRequests(const std::string& kind, int status, int expected) {
    const std::string mark = " " + kind + " " + std::to_string(status) + " ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int count = 0;
    do {
      count = 0;
      for (const std::string& line : server->LogLines())
        count += line.find(mark) != std::string::npos ? 1 : 0;
      if (count >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return count;
  }

  static int State(app::GameHarness& g) { return g.Form().ScreenState; }
  // The table row holding this name and score, or -1.
  static int RowOf(const app::THighScoreTable& table, const std::string& name, int score) {
    for (int i = 0; i < app::THighScoreTable::kRows; ++i) {
      if (table.Rows[i].NameText == name && table.Rows[i].ScoreText == std::to_string(score)) return i;
    }
    return -1;
  }
  static bool WaitForButton(app::GameHarness& g, const char* image, int frames) {
    int x = 0, y = 0;
    return g.RunUntil([&] { return app::FindPageButton(g.Form(), image, x, y); }, frames);
  }

  test_support::ScopedGameFolder folder;
  test_support::TTestStore store{GetParam()};
  std::unique_ptr<test_support::TScoreServerProcess> server;
};

TEST_P(WholeGameTest, ACareerIsSentShownOnTheServerSavedAndBackOnTheNextStart) {
  const std::string name = platform::Utf8ToCp1251("Оля");
  int finalScore = 0;
  {
    app::GameHarness game({}, Options());
    ASSERT_TRUE(game.Start());
    // The logos, then the first profile.
    ASSERT_TRUE(game.RunUntil([&] { return State(game) == app::ssFirstPlayer; }, 600));
    app::TypeText(game, "Оля");
    app::PressKey(game, kReturn);
    ASSERT_EQ(State(game), app::ssMainMenu);

    // Options: music off and the sound level one step down, applied.
    ASSERT_TRUE(app::ClickPageButton(game, "b_opt"));
    ASSERT_EQ(State(game), app::ssOptions);
    ASSERT_TRUE(app::ClickPageButton(game, "b_on"));  // the music switch shows "on"
    ASSERT_TRUE(app::ClickPageButton(game, "b_menuleft"));
    ASSERT_TRUE(app::ClickPageButton(game, "b_apply"));
    ASSERT_EQ(State(game), app::ssMainMenu);
    EXPECT_FALSE(game.Form().MusicEnabled);
    EXPECT_EQ(game.Form().SoundLevel, 4);

    // A career: the first race driven to the finish, the second lost to the clock.
    ASSERT_TRUE(app::ClickPageButton(game, "b_stgame"));
    ASSERT_TRUE(app::ClickPageButton(game, "bc_race"));
    ASSERT_EQ(State(game), app::ssRace);
    test_support::Autopilot driver(game.Form());
    for (int i = 0; i < 90 * 90 && (State(game) == app::ssRace || State(game) == app::ssTruckWrecked); ++i) {
      driver.Step();
      game.RunFrames(1);
    }
    driver.ReleaseAll();
    ASSERT_EQ(State(game), app::ssRaceOver);
    ASSERT_TRUE(WaitForButton(game, "bro_next", 2000));
    ASSERT_TRUE(app::ClickPageButton(game, "bro_next"));
    ASSERT_TRUE(game.RunUntil([&] { return State(game) == app::ssYourScore; }, 90 * 200));
    ASSERT_TRUE(WaitForButton(game, "bro_next", 300));
    ASSERT_TRUE(app::ClickPageButton(game, "bro_next"));
    ASSERT_EQ(State(game), app::ssSendScore);
    finalScore = game.Form().Race->Score;
    ASSERT_GE(finalScore, 100) << "the first race's bonus enters the table";

    // Yes: the score goes into the local table at once and to the server in the background.
    ASSERT_TRUE(app::ClickPageButton(game, "b_yes1"));
    ASSERT_EQ(State(game), app::ssHighScores);
    const int row = RowOf(game.Form().HighScores, name, finalScore);
    ASSERT_GE(row, 0);
    // The requests run on their own threads in real time, while headless frames take next to none:
    // keep the frames going, at a real pace, until the submission is done or a generous time is over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (game.Form().ScoreSubmission->Busy() && std::chrono::steady_clock::now() < deadline) {
      game.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(game.Form().ScoreSubmission->Busy());
    EXPECT_EQ(game.Form().ScoreSubmission->LastResult().Outcome, online::TSubmissionOutcome::Sent);
    EXPECT_TRUE(game.Backend().MessageBoxes().empty());  // nothing went wrong
    // The server handed out a token and stored the game with it.
    EXPECT_EQ(LoggedRequests("version", 200, 1), 1);
    EXPECT_EQ(LoggedRequests("hs", 200, 1), 1);
    EXPECT_EQ(store.Query("SELECT score FROM scores"), std::to_string(finalScore));

    // The table the high-score screen opens in the browser shows the entry.
    const std::vector<std::string> opened = [&] {
      const auto before = game.Backend().OpenedFiles().size();
      EXPECT_TRUE(app::ClickPageButton(game, "b_viewwhiscr"));
      const auto all = game.Backend().OpenedFiles();
      return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }();
    ASSERT_EQ(opened.size(), 1u);
    const std::string prefix = "http://" + server->Host();
    ASSERT_EQ(opened[0].rfind(prefix, 0), 0u) << opened[0];
    const std::string page = Fetch(opened[0].substr(prefix.size()));
    EXPECT_NE(page.find("<td class=\"name\">Оля"), std::string::npos) << page;
    EXPECT_NE(page.find("<td class=\"score\">" + std::to_string(finalScore) + "</td>"), std::string::npos);
    EXPECT_NE(Fetch(opened[0].substr(prefix.size()) + "&format=json")
                  .find("\"rank\":1,\"name\":\"Оля\",\"score\":" + std::to_string(finalScore) + ","),
              std::string::npos);

    // The way out: the exit confirmation writes both files, the exit screen counts down.
    app::PressKey(game, kEscape);
    ASSERT_EQ(State(game), app::ssMainMenu);
    ASSERT_TRUE(app::ClickPageButton(game, "b_exit"));
    app::PressKey(game, kReturn);
    ASSERT_EQ(State(game), app::ssExitScreen);
    ASSERT_TRUE(game.RunUntil([&] { return game.Form().ExitScreen->HoldFrames == 0; }, 1000));
    const auto& exit = game.Form().ExitScreen->Buttons.back();
    app::MovePointer(game, exit.HotX + 4, exit.HotY + 4);
    game.Backend().Click(game.Backend().Frame() + 2, exit.HotX + 4, exit.HotY + 4);
    game.RunFrames(4);
    ASSERT_TRUE(game.Finished());
  }
  EXPECT_FALSE(folder.Read("Config.cfg").empty());
  EXPECT_FALSE(folder.Read("Configdat.cfg").empty());

  // The next start: profile, settings, high scores and progress are back.
  app::GameHarness next({}, Options());
  ASSERT_TRUE(next.Start());
  EXPECT_EQ(next.Form().PlayerName, name);
  EXPECT_EQ(next.Form().Profiles.PlayerCount, 1);
  EXPECT_FALSE(next.Form().MusicEnabled);
  EXPECT_EQ(next.Form().SoundLevel, 4);
  EXPECT_GE(RowOf(next.Form().HighScores, name, finalScore), 0);
  EXPECT_EQ(next.Form().Race->Score, finalScore);
  ASSERT_TRUE(next.RunUntil([&] { return State(next) == app::ssMainMenu; }, 600));
}

INSTANTIATE_TEST_SUITE_P(Stores, WholeGameTest,
                         ::testing::Values(test_support::TStoreKind::Sqlite,
                                           test_support::TStoreKind::Postgres),
                         [](const auto& info) { return std::string(test_support::StoreName(info.param)); });

}  // namespace
