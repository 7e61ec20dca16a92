// The kartova-scores program itself: its command line, and SIGTERM under load with nothing lost.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "protocol/ScoreProtocol.h"
#include "tests/scoresupport/ScoreServerProcess.h"
#include "tests/scoresupport/TestStore.h"

namespace {

using test_support::TScoreServerProcess;
using test_support::TStoreKind;
using test_support::TTestStore;

TEST(ServerProgram, TheCommandLineIsCheckedBeforeAnythingStarts) {
  std::string output;
  EXPECT_EQ(TScoreServerProcess::RunToEnd({"--help"}, output), 0);
  EXPECT_NE(output.find("Usage: kartova-scores"), std::string::npos);

  output.clear();
  EXPECT_EQ(TScoreServerProcess::RunToEnd({"--listen", "127.0.0.1:0", "--bogus", "1"}, output), 2);
  EXPECT_NE(output.find("kartova-scores: unknown option --bogus"), std::string::npos) << output;

  output.clear();
  EXPECT_EQ(
      TScoreServerProcess::RunToEnd(
          {"--key", "K", "--listen", "127.0.0.1:0", "--db", "/nonexistent-folder/scores.sqlite"}, output),
      1);
  EXPECT_NE(output.find("cannot open /nonexistent-folder/scores.sqlite"), std::string::npos) << output;
}

class ServerProgramTest : public ::testing::TestWithParam<TStoreKind> {
 protected:
  TTestStore store{GetParam()};
};

TEST_P(ServerProgramTest, SigtermUnderLoadAnswersWhatItStartedAndLosesNothing) {
  KARTOVA_REQUIRE_STORE(store);
  constexpr int kClients = 8;
  constexpr int kAcceptedBeforeStop = 300;
  TScoreServerProcess process({"--db", store.Database(), "--key", "K", "--rate", "0"});
  ASSERT_GT(process.Port(), 0) << ::testing::PrintToString(process.LogLines());

  std::atomic<int> accepted{0};
  std::mutex tokensMutex;
  std::set<std::string> tokens;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", process.Port());
      client.set_url_encode(false);
      client.set_keep_alive(true);
      const std::string path = std::string(protocol::kScoreServerPath) + "?";
      for (int i = 0;; ++i) {
        const auto version = client.Get(path + protocol::VersionCheckQuery());
        if (!version || version->status != 200) return;
        const std::string token = protocol::ServerTokenFromAnswer(version->body);
        {
          std::lock_guard lock(tokensMutex);
          tokens.insert(token);
        }
        const std::string symbols =
            protocol::EncodeScorePayload({"C" + std::to_string(c), i, 'K', token, ""});
        const auto sent = client.Get(path + protocol::SubmissionQuery(symbols));
        if (!sent) return;
        if (sent->status == 200 && sent->body == "OK\n") ++accepted;
      }
    });
  }
  while (accepted < kAcceptedBeforeStop) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(process.Terminate(), 0);
  for (std::thread& t : clients) t.join();

  // Every submission that was answered "OK" is in the store, and nothing else is.
  EXPECT_EQ(store.Query("SELECT COUNT(*) FROM scores"), std::to_string(accepted.load()));
  EXPECT_EQ(store.Query("SELECT COUNT(*) FROM (SELECT name, score FROM scores GROUP BY name, score "
                        "HAVING COUNT(*) > 1) AS doubled"),
            "0");
  const std::vector<std::string> lines = process.LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "stopped");
  int storedLines = 0;
  for (const std::string& line : lines) {
    if (line.find(" hs 200 ") != std::string::npos) ++storedLines;
    EXPECT_EQ(line.find("inf="), std::string::npos) << line;
  }
  EXPECT_EQ(storedLines, accepted.load());
  std::lock_guard lock(tokensMutex);
  for (const std::string& line : lines) {
    for (const std::string& token : tokens) ASSERT_EQ(line.find(token), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerProgramTest,
                         ::testing::Values(TStoreKind::Sqlite, TStoreKind::Postgres),
                         [](const auto& info) { return std::string(test_support::StoreName(info.param)); });

}  // namespace
