// The kartova-scores program itself: its command line, and SIGTERM under load with nothing lost.

#include "tests/scoresupport/ScoreServerProcess.h"
#include "tests/scoresupport/TestStore.h"

#include "protocol/ScoreProtocol.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

namespace {

using test_support::TScoreServerProcess;
using test_support::TStoreKind;
using test_support::TTestStore;

// Four runs of the program, each to its end, tie the exit code to the kind of failure: 0 for help,
// 2 for a command line it rejects, 1 when the options are fine but the store cannot be opened. The
// output is cleared between runs so that a search cannot match text left from an earlier one.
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

  output.clear();
  EXPECT_EQ(TScoreServerProcess::RunToEnd({"--key", "K", "--trust-proxy", "10.0.0.1/8"}, output), 2);
  EXPECT_NE(output.find("kartova-scores: bad value for --trust-proxy"), std::string::npos) << output;
}

// The test framework builds a new fixture for each test, so each has its own store. The tests
// count whole tables and use id 1, so they rely on that store starting without scores.
class ServerProgramTest : public ::testing::TestWithParam<TStoreKind> {
 protected:
  TTestStore store{GetParam()};
};

// Clients submit without pause until the server goes away, and SIGTERM arrives in the middle.
// Afterwards three counts must agree: the "OK" answers the clients saw, the rows in the store and
// the stored submissions in the log.
TEST_P(ServerProgramTest, SigtermUnderLoadAnswersWhatItStartedAndLosesNothing) {
  KARTOVA_REQUIRE_STORE(store);
  constexpr int kClients = 8;
  constexpr int kAcceptedBeforeStop = 300;
  TScoreServerProcess process({"--db", store.Database(), "--key", "K", "--rate", "0"});
  // This assertion returns from the test on failure, so it has to come before the threads exist:
  // destroying a thread that was not joined ends the whole test program.
  ASSERT_GT(process.Port(), 0) << ::testing::PrintToString(process.LogLines());

  std::atomic<int> accepted{0};
  std::mutex tokensMutex;
  std::set<std::string> tokens;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // c is captured by value because the loop changes it while the threads run. Everything else is
    // shared by reference and outlives the threads, which are joined below.
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", process.Port());
      client.set_url_encode(false);
      client.set_keep_alive(true);
      const std::string path = std::string(protocol::kScoreServerPath) + "?";
      // The loop has no end of its own; it stops when a request fails. i is also the score, so
      // each pair of name and score is sent only once: "C3" with 17 comes from one request of one
      // thread.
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
        // A submission without an answer is not counted, so the row count below also fails if the
        // server stored one and then dropped the connection without answering.
        if (!sent) return;
        if (sent->status == 200 && sent->body == "OK\n") ++accepted;
      }
    });
  }
  while (accepted < kAcceptedBeforeStop) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // 300 is only the least number accepted before the signal; the clients keep sending while the
  // server stops. Exit code 0 means that it ended by itself and was not killed by the signal.
  EXPECT_EQ(process.Terminate(), 0);
  // accepted is final only after the join, since a thread may still be counting its last answer
  // when the process has gone.
  for (std::thread& t : clients) t.join();

  // Every submission that was answered "OK" is in the store, and nothing else is.
  EXPECT_EQ(store.Query("SELECT COUNT(*) FROM scores"), std::to_string(accepted.load()));
  // The total alone would still match if one answered submission were lost and another stored
  // twice. As no pair is sent twice, a repeated one can only be a doubled row.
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
    // No token handed out may appear in the log. An empty token would be found at the start of a
    // line, so this also fails if an answer gave none.
    for (const std::string& token : tokens) ASSERT_EQ(line.find(token), std::string::npos) << line;
  }
}

// Both branches prepare a store that can be opened but not written, so the program has to find
// that out at the start and end with 1 instead of failing at the first submission.
TEST_P(ServerProgramTest, AStoreThatCannotBeWrittenStopsTheStartWithTheReason) {
  KARTOVA_REQUIRE_STORE(store);
  std::string expected;
  if (GetParam() == TStoreKind::Sqlite) {
    // The file can be made but not its write-ahead log beside it (a folder has its name): what an
    // unwritable folder does, even to root.
    std::filesystem::create_directory(store.Database() + "-wal");
    expected = "cannot use " + store.Database() + ": ";
  } else {
    // The database name lies between the last "/" and the "?": with these at 20 and 26, substr(21,
    // 5). Without a "?" the count becomes huge and substr stops at the end of the text. The
    // setting applies to sessions opened later, which includes the server's.
    store.Query("ALTER DATABASE " +
                store.Database().substr(store.Database().rfind('/') + 1,
                                        store.Database().find('?') - store.Database().rfind('/') - 1) +
                " SET default_transaction_read_only = on");
    expected = "cannot use the database: ";
  }
  std::string output;
  EXPECT_EQ(TScoreServerProcess::RunToEnd({"--key", "K", "--listen", "127.0.0.1:0", "--db", store.Database()},
                                          output),
            1);
  EXPECT_NE(output.find("kartova-scores: " + expected), std::string::npos) << output;
  EXPECT_NE(output.find(GetParam() == TStoreKind::Sqlite ? "write-ahead log" : "write them"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("listening"), std::string::npos) << output;
}

TEST_P(ServerProgramTest, AdminWorksOnTheStoreTheServerUses) {
  KARTOVA_REQUIRE_STORE(store);
  {
    TScoreServerProcess process({"--db", store.Database(), "--key", "K"});
    ASSERT_GT(process.Port(), 0);
    httplib::Client client("127.0.0.1", process.Port());
    client.set_url_encode(false);
    const std::string path = std::string(protocol::kScoreServerPath) + "?";
    const auto version = client.Get(path + protocol::VersionCheckQuery());
    ASSERT_TRUE(version);
    const auto sent =
        client.Get(path + protocol::SubmissionQuery(protocol::EncodeScorePayload(
                              {"Zed", 42, 'K', protocol::ServerTokenFromAnswer(version->body), "hi"})));
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->status, 200);
    // While the server runs.
    std::string output;
    // A second process changes the store while the server has it open. Id 1 is the row just
    // submitted, the first in this store.
    EXPECT_EQ(TScoreServerProcess::RunToEnd({"admin", "--db", store.Database(), "hide", "1"}, output), 0)
        << output;
    EXPECT_EQ(output, "hid 1\n");
    EXPECT_EQ(process.Terminate(), 0);
  }
  std::string output;
  EXPECT_EQ(TScoreServerProcess::RunToEnd({"admin", "--db", store.Database(), "list"}, output), 0) << output;
  // The whole output has to match, so an extra row fails too. The date is checked only for its
  // final Z, because it differs on every run.
  EXPECT_TRUE(std::regex_match(output, std::regex("id\tdate\tscore\tname\ttag\taddress\tshown\n"
                                                  "1\t\\S+Z\t42\tZed\thi\t127\\.0\\.0\\.1\thidden\n")))
      << output;
  output.clear();
  EXPECT_EQ(TScoreServerProcess::RunToEnd({"admin", "--db", store.Database(), "undo"}, output), 2);
  EXPECT_NE(output.find("kartova-scores admin: unknown command undo"), std::string::npos) << output;
  output.clear();
  EXPECT_EQ(TScoreServerProcess::RunToEnd({"admin", "--db", store.Database() + "-typo", "list"}, output), 1);
  // SQLite by default creates a missing file when opening it; a mistyped path must give an error
  // and leave no empty database behind.
  if (GetParam() == TStoreKind::Sqlite) {
    EXPECT_FALSE(std::filesystem::exists(store.Database() + "-typo"));
  }
}

// The store's name becomes the end of the test's name, so a failure shows which kind of store it
// happened on.
INSTANTIATE_TEST_SUITE_P(Stores, ServerProgramTest,
                         ::testing::Values(TStoreKind::Sqlite, TStoreKind::Postgres),
                         [](const auto& info) { return std::string(test_support::StoreName(info.param)); });

}  // namespace
