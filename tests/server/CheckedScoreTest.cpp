// Scores sent with their career's replay: the upload's limits, the replay kept with its entry, the
// checker run as a program of its own within a time and a memory limit, off the requests' path, and
// the table's "checked" marks and filter; on both stores, from a fresh database and from one an
// older server left. The checker here is a stand-in that prints the replay file back, so that a
// "replay" is the line the game's checker would print (tests/app/CheckedCareerTest.cpp plays real
// careers with the real game).

#include "tests/scoresupport/RawClient.h"
#include "tests/server/ServerFixture.h"

#include "server/ReplayChecker.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using server_test::kKey;
using server_test::TAnswer;
using test_support::TStoreKind;
using Clock = std::chrono::steady_clock;

std::string StandIn(const std::string& mode) {
  return std::string(CHECKER_STAND_IN_PATH) + " " + mode;
}

class CheckedScoreTest : public server_test::ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    options.Checker = StandIn("echo");
    options.CheckerJobs = 2;
    options.CheckerTimeSeconds = 20;
    options.CheckerRescanMs = 50;
  }

  // A version check, then the submission POSTed with the replay on the replay path.
  TAnswer SendWithReplay(const std::string& name, int64_t score, const std::string& replay) const {
    return PostReplay(
        protocol::SubmissionQuery(protocol::EncodeScorePayload({name, score, kKey, Token(), ""})), replay);
  }
  TAnswer PostReplay(const std::string& query, const std::string& replay) const {
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    client.set_keep_alive(false);
    const httplib::Result result = client.Post(std::string(protocol::kReplaySubmissionPath) + "?" + query,
                                               replay, protocol::kReplayContentType);
    if (!result) return {};
    return {result->status, result->body, result->get_header_value("Content-Type")};
  }
  std::string IdOf(const std::string& name) const {
    return store.Query("SELECT id FROM scores WHERE name = '" + name + "'");
  }
  // The replay's state once the checker is done with it ("pending" if it is not within the wait).
  std::string StateOf(const std::string& name, std::chrono::seconds wait = std::chrono::seconds(20)) const {
    const std::string id = IdOf(name);
    const auto deadline = Clock::now() + wait;
    std::string state;
    do {
      state = store.Query("SELECT state FROM replays WHERE score_id = " + id);
      if (state != server::kReplayPending) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    return state;
  }
  bool Checked(const std::string& name) const {
    const std::string value = store.Query("SELECT checked FROM scores WHERE name = '" + name + "'");
    return value == "1" || value == "t" || value == "true";
  }
};

TEST_P(CheckedScoreTest, AReplayOfTheSentScoreIsCheckedAndAnyOtherIsNot) {
  StartServer();
  EXPECT_EQ(SendWithReplay("True", 4321, "score 4321\n").Status, 200);
  // The score sent is not the one the replay plays to.
  EXPECT_EQ(SendWithReplay("Inflated", 9000, "score 4321\n").Status, 200);
  // The checker said something that is no score.
  EXPECT_EQ(SendWithReplay("Garbled", 300, "score 300 and more\n").Status, 200);
  // Games that send no replay still send their scores as before.
  EXPECT_EQ(SendScore("Plain", 500).Status, 200);

  EXPECT_EQ(StateOf("True"), server::kReplayChecked);
  EXPECT_TRUE(Checked("True"));
  for (const char* name : {"Inflated", "Garbled"}) {
    EXPECT_NE(StateOf(name), server::kReplayChecked) << name;
    EXPECT_FALSE(Checked(name)) << name;
  }
  EXPECT_EQ(StateOf("Inflated"), server::kReplayMismatch);
  EXPECT_EQ(StateOf("Garbled"), server::kReplayFailed);
  EXPECT_FALSE(Checked("Plain"));
  EXPECT_EQ(store.Query("SELECT COUNT(*) FROM replays"), "3");
  // The replay is kept as it came.
  EXPECT_EQ(store.Query("SELECT length(data) FROM replays WHERE score_id = " + IdOf("True")), "11");

  // The table marks the checked entry; the filter shows it alone, in both formats.
  const TAnswer all = Ask(protocol::ScoreTableQuery() + "&format=json");
  EXPECT_NE(all.Body.find("\"total\":4,"), std::string::npos) << all.Body;
  EXPECT_NE(all.Body.find("\"name\":\"True\",\"score\":4321,\"tag\":\"\",\"date\":\"2023-11-14T22:13:20Z\","
                          "\"checked\":true}"),
            std::string::npos)
      << all.Body;
  EXPECT_NE(all.Body.find("\"name\":\"Inflated\",\"score\":9000,"), std::string::npos);
  EXPECT_NE(all.Body.find("\"checked_only\":false}"), std::string::npos);
  const TAnswer only = Ask(protocol::ScoreTableQuery() + "&checked=1&format=json");
  EXPECT_NE(only.Body.find("\"total\":1,\"scores\":[{\"rank\":1,\"name\":\"True\""), std::string::npos)
      << only.Body;
  EXPECT_NE(only.Body.find("\"checked_only\":true}"), std::string::npos);
  const TAnswer page = Ask(protocol::ScoreTableQuery());
  const size_t mark = page.Body.find("&#10003; checked");
  ASSERT_NE(mark, std::string::npos);
  EXPECT_EQ(page.Body.find("&#10003; checked", mark + 1), std::string::npos) << "one entry is checked";
  EXPECT_NE(page.Body.find("href=\"?prg=Kartova&amp;show&amp;type=0&amp;checked=1\""), std::string::npos);
  const TAnswer checkedPage = Ask(protocol::ScoreTableQuery() + "&checked=1");
  EXPECT_NE(checkedPage.Body.find("Checked entries only"), std::string::npos);
  EXPECT_EQ(checkedPage.Body.find("Inflated"), std::string::npos);
  EXPECT_EQ(Ask(protocol::ScoreTableQuery() + "&checked=2").Status, 400);
  EXPECT_EQ(Ask(protocol::ScoreTableQuery() + "&checked").Status, 400);
  // The bare host passes the filter on to the table.
  const std::string bare = test_support::RawExchange(port, "GET /?checked=1 HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_NE(bare.find("Location: /cgi/version.pl?prg=Kartova&show&type=0&checked=1\r\n"), std::string::npos)
      << bare;
}

TEST_P(CheckedScoreTest, ACheckerThatHangsOrEatsMemoryIsStoppedAndItsEntryStaysUnchecked) {
  options.CheckerTimeSeconds = 2;
  options.CheckerMemoryMb = 128;
  options.Checker = StandIn("hang");
  StartServer();
  const auto sent = Clock::now();
  // The answer does not wait for the checker.
  EXPECT_EQ(SendWithReplay("Hanging", 100, "score 100\n").Status, 200);
  EXPECT_LT(Clock::now() - sent, std::chrono::seconds(2));
  EXPECT_EQ(StateOf("Hanging"), server::kReplayStopped);
  EXPECT_LT(Clock::now() - sent, std::chrono::seconds(8)) << "killed at its time limit";
  EXPECT_FALSE(Checked("Hanging"));
  StopServer();

  options.Checker = StandIn("eat");
  StartServer();
  EXPECT_EQ(SendWithReplay("Greedy", 100, "score 100\n").Status, 200);
  EXPECT_EQ(StateOf("Greedy"), server::kReplayFailed);
  EXPECT_FALSE(Checked("Greedy"));
  // With room enough the same checker gets there: it was the limit that stopped it.
  StopServer();
  options.CheckerMemoryMb = 2048;
  options.CheckerTimeSeconds = 30;
  StartServer();
  EXPECT_EQ(SendWithReplay("Roomy", 100, "score 100\n").Status, 200);
  EXPECT_EQ(StateOf("Roomy"), server::kReplayChecked);
}

TEST_P(CheckedScoreTest, UploadsAreBoundedInSizeTimeAndForm) {
  options.MaxReplayBytes = 1000;
  options.ReplayTimeoutSeconds = 1;
  StartServer();
  const std::string token = Token();
  const std::string query =
      protocol::SubmissionQuery(protocol::EncodeScorePayload({"Big", 100, kKey, token, ""}));
  const TAnswer big = PostReplay(query, std::string(1001, 'x'));
  EXPECT_EQ(big.Status, 413);
  EXPECT_EQ(StoredScores(), 0);
  // The token was not used: the game's plain submission goes through with it.
  EXPECT_EQ(Submit({"Big", 100, kKey, token, ""}).Status, 200);
  EXPECT_EQ(SendWithReplay("Fits", 100, "score 100\n" + std::string(1000 - 10, ' ')).Status, 200);
  EXPECT_EQ(
      PostReplay(protocol::SubmissionQuery(protocol::EncodeScorePayload({"Empty", 1, kKey, Token(), ""})), "")
          .Status,
      400);

  const std::string path = std::string(protocol::kReplaySubmissionPath) + "?" + query;
  const std::string head =
      "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/octet-stream\r\n";
  struct TCase {
    const char* what;
    std::string request;
    const char* status;
  };
  const TCase cases[] = {
      {"a length above the limit, refused before any of it is read",
       head + "Content-Length: 100000000\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
      {"no length", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
       "HTTP/1.1 411 Length Required"},
      {"a GET", "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
      {"a body on the score path",
       "POST /cgi/version.pl?version&prg=Kartova HTTP/1.1\r\nHost: x\r\n"
       "Content-Length: 5\r\n\r\nhello",
       "HTTP/1.1 405 Method Not Allowed"},
  };
  for (const TCase& c : cases) {
    const std::vector<std::string> lines =
        test_support::StatusLines(test_support::RawExchange(port, c.request));
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0], c.status) << c.what;
  }
  const std::string get = test_support::RawExchange(port, "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_NE(get.find("Allow: POST\r\n"), std::string::npos) << get;

  // A body that stops coming is cut off at its time.
  test_support::TRawClient slow(port);
  ASSERT_TRUE(slow.Connected());
  const auto start = Clock::now();
  ASSERT_TRUE(slow.Send(head + "Content-Length: 500\r\n\r\nscore 1"));
  const std::string answer = slow.ReadAll(std::chrono::seconds(10));
  EXPECT_EQ(answer.rfind("HTTP/1.1 408 Request Timeout", 0), 0u) << answer;
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(StoredScores(), 2);
}

TEST_P(CheckedScoreTest, WithoutACheckerReplaysWaitAndAreCheckedOnceOneIsSet) {
  options.Checker.clear();
  StartServer();
  EXPECT_EQ(SendWithReplay("Waiting", 700, "score 700\n").Status, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(store.Query("SELECT state FROM replays WHERE score_id = " + IdOf("Waiting")),
            server::kReplayPending);
  EXPECT_FALSE(Checked("Waiting"));
  StopServer();

  options.Checker = StandIn("echo");
  StartServer();
  EXPECT_EQ(StateOf("Waiting"), server::kReplayChecked);
  EXPECT_TRUE(Checked("Waiting"));
}

TEST_P(CheckedScoreTest, ADatabaseOfTheServerBeforeReplaysIsBroughtUpToDate) {
  const bool postgres = GetParam() == TStoreKind::Postgres;
  const std::string id = postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY";
  const std::string number = postgres ? "BIGINT" : "INTEGER";
  const std::string flag = postgres ? "BOOLEAN NOT NULL DEFAULT FALSE" : "INTEGER NOT NULL DEFAULT 0";
  ASSERT_TRUE(
      store.Run("CREATE TABLE scores (id " + id + ", name TEXT NOT NULL, score " + number +
                " NOT NULL, tag TEXT NOT NULL, created_at " + number +
                " NOT NULL, address TEXT NOT NULL DEFAULT '', hidden " + flag +
                ");"
                "CREATE TABLE tokens (token TEXT PRIMARY KEY, expires_at " +
                number +
                " NOT NULL);"
                "CREATE TABLE refused (kind TEXT NOT NULL, value TEXT NOT NULL, created_at " +
                number +
                " NOT NULL, PRIMARY KEY (kind, value));"
                "INSERT INTO scores (name, score, tag, created_at) VALUES ('Old', 800, '', 1600000000);"));
  StartServer();
  EXPECT_FALSE(Checked("Old"));
  EXPECT_EQ(SendWithReplay("New", 100, "score 100\n").Status, 200);
  EXPECT_EQ(StateOf("New"), server::kReplayChecked);
  const TAnswer all = Ask(protocol::ScoreTableQuery() + "&format=json");
  EXPECT_NE(all.Body.find("\"total\":2,\"scores\":[{\"rank\":1,\"name\":\"Old\""), std::string::npos)
      << all.Body;
  const TAnswer only = Ask(protocol::ScoreTableQuery() + "&checked=1&format=json");
  EXPECT_NE(only.Body.find("\"total\":1,\"scores\":[{\"rank\":1,\"name\":\"New\""), std::string::npos)
      << only.Body;
}

INSTANTIATE_TEST_SUITE_P(Stores, CheckedScoreTest,
                         ::testing::Values(TStoreKind::Sqlite, TStoreKind::Postgres),
                         server_test::StoreCaseName);

// The run of one checker program on its own.
TEST(ReplayChecker, ARunEndsWithAScoreARefusalOrAReason) {
  const std::string folder = ::testing::TempDir();
  const std::string file = folder + "/checker-run.txt";
  const auto write = [&](const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
  const auto never = [] { return false; };
  server::TCheckerLimits limits;
  limits.TimeLimitSeconds = 5;

  write("score 77\n");
  server::TCheckerRun run = server::RunChecker(server::SplitCommand(StandIn("echo")), file, limits, never);
  EXPECT_EQ(run.End, server::TCheckerRun::TEnd::Score);
  EXPECT_EQ(run.Score, 77);

  // sh -c 'exit 1' FILE: the game's refusal.
  run = server::RunChecker({"/bin/sh", "-c", "exit 1"}, file, limits, never);
  EXPECT_EQ(run.End, server::TCheckerRun::TEnd::Refused);
  run = server::RunChecker({"/nonexistent/checker"}, file, limits, never);
  EXPECT_EQ(run.End, server::TCheckerRun::TEnd::Failed);
  write(std::string(limits.MaxOutputBytes + 1, 'x'));
  run = server::RunChecker(server::SplitCommand(StandIn("echo")), file, limits, never);
  EXPECT_EQ(run.End, server::TCheckerRun::TEnd::Failed);

  // A checker that starts a program of its own and leaves: the kill reaches that one too.
  write("score 1\n");
  const std::string marker = folder + "/checker-child-alive";
  std::remove(marker.c_str());
  limits.TimeLimitSeconds = 1;
  const auto start = Clock::now();
  run = server::RunChecker({"/bin/sh", "-c", "(sleep 3; touch " + marker + ") & sleep 30"}, file, limits,
                           never);
  EXPECT_EQ(run.End, server::TCheckerRun::TEnd::Stopped);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "the checker's own child was killed with it";

  // The server's end stops a run at once.
  limits.TimeLimitSeconds = 60;
  const auto asked = Clock::now();
  run = server::RunChecker(server::SplitCommand(StandIn("hang")), file, limits,
                           [&] { return Clock::now() - asked > std::chrono::milliseconds(200); });
  EXPECT_EQ(run.End, server::TCheckerRun::TEnd::Stopped);
  EXPECT_LT(Clock::now() - asked, std::chrono::seconds(3));
}

}  // namespace
