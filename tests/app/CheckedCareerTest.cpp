// A career sent with its replay to the real score server (kartova-scores, on SQLite and on
// PostgreSQL), which plays it again with the real game's checker (`kartova --verify-replay`) and marks
// the entry checked; the same replay with one input changed, and with a higher score claimed, stays
// unchecked.

#include "tests/scoresupport/ScoreServerProcess.h"
#include "tests/scoresupport/TestStore.h"
#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/ReplayRecorder.h"
#include "app/ScreenDriver.h"
#include "protocol/ScoreProtocol.h"
#include "race/Replay.h"

#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

namespace {

constexpr char kKeyMarker[] = "7";

class CheckedCareerTest : public ::testing::TestWithParam<test_support::TStoreKind> {
 protected:
  void SetUp() override {
    KARTOVA_REQUIRE_STORE(store);
    server = std::make_unique<test_support::TScoreServerProcess>(std::vector<std::string>{
        "--db", store.Database(), "--key", kKeyMarker, "--checker",
        std::string(KARTOVA_GAME_DIR) + "/kartova --verify-replay", "--checker-time", "120"});
    ASSERT_GT(server->Port(), 0) << ::testing::PrintToString(server->LogLines());
  }
  app::TFormOptions Options() {
    app::TFormOptions o;
    o.seed = 4;
    o.recordReplays = true;
    o.scoreServerHost = server->Host();
    o.scoreKeyMarker = kKeyMarker;
    return o;
  }
  // Sends a score with a replay as a game would, past the game's own screens.
  int SendWithReplay(const std::string& name, int64_t score, const std::string& replay) {
    httplib::Client client("127.0.0.1", server->Port());
    client.set_url_encode(false);
    const httplib::Result check =
        client.Get(std::string(protocol::kScoreServerPath) + "?" + protocol::VersionCheckQuery());
    if (!check) return 0;
    const std::string token = protocol::ServerTokenFromAnswer(check->body);
    const std::string query =
        protocol::SubmissionQuery(protocol::EncodeScorePayload({name, score, kKeyMarker[0], token, ""}));
    const httplib::Result sent = client.Post(std::string(protocol::kReplaySubmissionPath) + "?" + query,
                                             replay, protocol::kReplayContentType);
    return sent ? sent->status : 0;
  }
  // How the checker found the entry's replay, once it is done with it.
  std::string StateOf(const std::string& name) {
    const std::string id = store.Query("SELECT id FROM scores WHERE name = '" + name + "'");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::string state;
    do {
      state = store.Query("SELECT state FROM replays WHERE score_id = " + id);
      if (!state.empty() && state != "pending") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return state;
  }
  std::string Table(const std::string& more) {
    httplib::Client client("127.0.0.1", server->Port());
    client.set_url_encode(false);
    const httplib::Result result =
        client.Get(std::string(protocol::kScoreServerPath) + "?" + protocol::ScoreTableQuery() + more);
    return result ? result->body : std::string();
  }

  test_support::ScopedGameFolder folder;
  test_support::TTestStore store{GetParam()};
  std::unique_ptr<test_support::TScoreServerProcess> server;
};

TEST_P(CheckedCareerTest, ATrueReplayIsCheckedAndAChangedOneIsNot) {
  app::GameHarness game({}, Options());
  ASSERT_TRUE(game.Start());
  app::TForm1& form = game.Form();
  const auto state = [&] { return form.ScreenState; };
  // The logos, the first profile, then a career from the menus.
  ASSERT_TRUE(game.RunUntil([&] { return state() == app::ssFirstPlayer; }, 600));
  app::TypeText(game, "Tester");
  app::PressKey(game, platform::vk::kReturn);
  ASSERT_EQ(state(), app::ssMainMenu);
  ASSERT_TRUE(app::ClickPageButton(game, "b_stgame"));
  ASSERT_TRUE(app::ClickPageButton(game, "bc_race"));
  ASSERT_EQ(state(), app::ssRace);
  test_support::Autopilot pilot(form);
  // The first race driven to the finish, the second lost to the clock.
  for (int i = 0; i < 90 * 120 && state() != app::ssRaceOver; ++i) {
    pilot.Step();
    game.RunFrames(1);
  }
  pilot.ReleaseAll();
  ASSERT_EQ(state(), app::ssRaceOver);
  ASSERT_TRUE(game.RunUntil(
      [&] {
        form.FormKeyDown(platform::vk::kReturn);
        form.FormKeyUp(platform::vk::kReturn);
        return state() == app::ssRace;
      },
      400));
  ASSERT_TRUE(game.RunUntil([&] { return state() == app::ssYourScore; }, 90 * 200));
  int x = 0, y = 0;
  ASSERT_TRUE(game.RunUntil([&] { return app::FindPageButton(form, "bro_next", x, y); }, 300));
  ASSERT_TRUE(app::ClickPageButton(game, "bro_next"));
  ASSERT_EQ(state(), app::ssSendScore);
  const int32_t score = form.Race->Score;
  ASSERT_GT(score, 0);

  // The player's "yes" sends the score, and the career's replay with it.
  ASSERT_TRUE(app::ClickPageButton(game, "b_yes1"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (form.ScoreSubmission->Busy() && std::chrono::steady_clock::now() < deadline) {
    game.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(form.ScoreSubmission->Busy());
  EXPECT_EQ(form.ScoreSubmission->LastResult().Outcome, online::TSubmissionOutcome::Sent);
  EXPECT_TRUE(form.ScoreSubmission->LastResult().ReplaySent);
  const std::string name = form.PlayerName;
  EXPECT_EQ(StateOf(name), "checked") << ::testing::PrintToString(server->LogLines());
  EXPECT_EQ(store.Query("SELECT score FROM scores WHERE name = '" + name + "'"), std::to_string(score));

  // The same career with one frame's steering changed, and with more points claimed than it made.
  const std::string bytes = form.Replays->LastCareer();
  game::TReplay replay;
  std::string error;
  ASSERT_TRUE(game::DecodeReplay(bytes, std::string(), replay, error)) << error;
  bool changed = false;
  for (game::TReplayEvent& e : replay.Races[0].Events) {
    if (!changed && e.Kind == game::TReplayEventKind::Step && e.Frame == game::kAfterStartFrame + 50) {
      e.Held ^= game::TDriverInput::Bit(game::TControl::Right);
      changed = true;
    }
  }
  ASSERT_TRUE(changed);
  EXPECT_EQ(SendWithReplay("Steered", score, game::EncodeReplay(replay)), 200);
  EXPECT_EQ(SendWithReplay("Claimed", score + 10, bytes), 200);
  EXPECT_EQ(StateOf("Steered"), "refused");
  EXPECT_EQ(StateOf("Claimed"), "mismatch");

  // Only the true one is checked, in the table and its filter.
  const std::string only = Table("&checked=1&format=json");
  EXPECT_NE(only.find("\"total\":1,\"scores\":[{\"rank\":1,\"name\":"), std::string::npos) << only;
  EXPECT_NE(only.find("\"score\":" + std::to_string(score) + ","), std::string::npos) << only;
  const std::string all = Table("&format=json");
  EXPECT_NE(all.find("\"total\":3,"), std::string::npos) << all;
  EXPECT_NE(
      all.find("\"name\":\"Claimed\",\"score\":" + std::to_string(score + 10) + ",\"tag\":\"\",\"date\":"),
      std::string::npos)
      << all;
}

INSTANTIATE_TEST_SUITE_P(Stores, CheckedCareerTest,
                         ::testing::Values(test_support::TStoreKind::Sqlite,
                                           test_support::TStoreKind::Postgres),
                         [](const auto& info) { return std::string(test_support::StoreName(info.param)); });

}  // namespace
