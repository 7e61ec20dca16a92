// The real kartova-scores program under the attacks a public server meets: heads too big, too many
// fields, too slow or never sent, Range on generated pages, bodies that hide a request, pipelining,
// HEAD, and keep-alive hogging. Each answer is checked, and so are the two things every attack must
// leave alone: the server's memory stays bounded and other players are still answered.

#include "tests/scoresupport/RawClient.h"
#include "tests/scoresupport/ScoreServerProcess.h"
#include "tests/scoresupport/TestStore.h"

#include "protocol/ScoreProtocol.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using test_support::RawExchange;
using test_support::StatusLines;
using test_support::TRawClient;
using test_support::TScoreServerProcess;
using test_support::TStoreKind;
using test_support::TTestStore;

// A hundred times what the quiet server takes; before these limits one client reached 1.5 GB.
constexpr int64_t kMemoryBoundKb = 64 * 1024;
constexpr auto kHeadTimeout = 2s;
constexpr auto kIdleTimeout = 1s;
// What the game waits for an answer in all.
constexpr auto kGameBudget = 15s;
constexpr auto kAnswerWait = kHeadTimeout + 5s;
constexpr size_t kFloodBytes = 100 * 1000 * 1000;
constexpr char kClosed[] = "closed";

const std::string kVersionCheck =
    "GET " + std::string(protocol::kScoreServerPath) + "?" + protocol::VersionCheckQuery() + " HTTP/1.1\r\n";
const std::string kTable =
    "GET " + std::string(protocol::kScoreServerPath) + "?" + protocol::ScoreTableQuery() + " HTTP/1.1\r\n";
// A request hidden in a body, and the head that announces that body.
const std::string kSmuggled = kVersionCheck + "Host: x\r\n\r\n";
const std::string kBodyOfSmuggled = "Content-Length: " + std::to_string(kSmuggled.size()) + "\r\n\r\n";

std::string Repeated(const std::string& text, size_t times) {
  std::string all;
  for (size_t i = 0; i < times; ++i) all += text;
  return all;
}

std::vector<std::string> TheServersArguments(const TTestStore& store) {
  return {"--db",           store.Database(),
          "--key",          "K",
          "--rate",         "0",
          "--head-timeout", std::to_string(kHeadTimeout.count()),
          "--idle-timeout", std::to_string(kIdleTimeout.count())};
}

// What one attacking connection does: send Head (one byte every DripMs when that is set), then Filler
// again and again up to FloodBytes, then after a pause Later.
struct TAttack {
  const char* Name;
  int Connections;
  std::string Head;
  std::string Filler;
  size_t FloodBytes = 0;
  int DripMs = 0;
  std::string Later;
  // How many connections got which answers: their status lines joined by " | ", or "closed" for none.
  std::map<std::string, int> Expected;
  // Tokens the attack itself may hand out (a version check that gets through).
  int Tokens = 0;
  const char* MustNotContain = nullptr;
};

class ServerAttackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KARTOVA_REQUIRE_STORE(store);
    process = std::make_unique<TScoreServerProcess>(TheServersArguments(store));
    ASSERT_GT(process->Port(), 0) << ::testing::PrintToString(process->LogLines());
  }

  // A player from another address: a version check must still be answered within the game's budget.
  void ExpectOthersAnswered(const char* during) {
    const std::string answer = RawExchange(
        process->Port(), kVersionCheck + "Host: x\r\nConnection: close\r\n\r\n", "127.0.0.1", kGameBudget);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << during << ": " << answer;
  }
  void ExpectMemoryBounded(const char* after) {
    const int64_t peak = process->PeakMemoryKb();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kMemoryBoundKb) << "after " << after;
  }
  int64_t Tokens() const { return std::stoll(store.Query("SELECT COUNT(*) FROM tokens")); }

  TTestStore store{TStoreKind::Sqlite};
  std::unique_ptr<TScoreServerProcess> process;
};

TEST_F(ServerAttackTest, EachAttackIsAnsweredWhileOthersAreServedInBoundedMemory) {
  const std::string host = "Host: x\r\n";
  const TAttack attacks[] = {
      {"one huge field",
       2,
       kVersionCheck + host + "X-Big: ",
       std::string(4096, 'a'),
       kFloodBytes,
       0,
       "",
       {{"HTTP/1.1 431 Request Header Fields Too Large", 2}}},
      {"100 MB of small fields",
       2,
       kVersionCheck + host,
       Repeated("X-A: b\r\n", 512),
       kFloodBytes,
       0,
       "",
       {{"HTTP/1.1 431 Request Header Fields Too Large", 2}}},
      {"more fields than allowed",
       4,
       kVersionCheck + host + Repeated("X-N: 1\r\n", 150) + "\r\n",
       "",
       0,
       0,
       "",
       {{"HTTP/1.1 431 Request Header Fields Too Large", 4}}},
      {"a request line of 20 KB",
       4,
       "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n" + host + "\r\n",
       "",
       0,
       0,
       "",
       {{"HTTP/1.1 414 URI Too Long", 4}}},
      {"16 heads sent a byte at a time",
       16,
       kVersionCheck + host + "X-Slow: " + std::string(64, 's'),
       "",
       0,
       200,
       "",
       {{"HTTP/1.1 408 Request Timeout", 16}}},
      {"160 connections that say nothing",
       160,
       "",
       "",
       0,
       0,
       "",
       {{kClosed, 64}, {"HTTP/1.1 429 Too Many Requests", 96}}},
      {"Range on the table",
       16,
       kTable + host + "Range: bytes=" + Repeated("0-,", 400) + "0-\r\nConnection: close\r\n\r\n",
       "",
       0,
       0,
       "",
       {{"HTTP/1.1 200 OK", 16}},
       0,
       "Content-Range"},
      {"a GET whose body is a request",
       4,
       kTable + host + kBodyOfSmuggled,
       "",
       0,
       0,
       kSmuggled,
       {{"HTTP/1.1 400 Bad Request", 4}}},
      {"a refused POST whose body is a request",
       4,
       "POST " + std::string(protocol::kScoreServerPath) + " HTTP/1.1\r\n" + host + kBodyOfSmuggled,
       "",
       0,
       0,
       kSmuggled,
       {{"HTTP/1.1 405 Method Not Allowed", 4}}},
      {"a chunked GET",
       4,
       kTable + host + "Transfer-Encoding: chunked\r\n\r\n",
       "",
       0,
       0,
       "3a\r\n" + kSmuggled + "\r\n0\r\n\r\n",
       {{"HTTP/1.1 400 Bad Request", 4}}},
      {"three pipelined version checks",
       4,
       kVersionCheck + host + "\r\n" + kVersionCheck + host + "\r\n" + kVersionCheck + host +
           "Connection: close\r\n\r\n",
       "",
       0,
       0,
       "",
       {{"HTTP/1.1 200 OK | HTTP/1.1 200 OK | HTTP/1.1 200 OK", 4}},
       12},
      {"a request pipelined behind a refusal",
       4,
       "GET /nothing HTTP/1.1\r\n" + host + "\r\n" + kSmuggled,
       "",
       0,
       0,
       "",
       {{"HTTP/1.1 404 Not Found", 4}}},
      {"HTTP/1.1 without Host", 4, kVersionCheck + "\r\n", "", 0, 0, "", {{"HTTP/1.1 400 Bad Request", 4}}},
      {"HTTP/1.0 without Host", 4, "GET / HTTP/1.0\r\n\r\n", "", 0, 0, "", {{"HTTP/1.1 302 Found", 4}}},
      {"128 kept-alive clients",
       128,
       kVersionCheck + host + "\r\n",
       "",
       0,
       0,
       "",
       {{"HTTP/1.1 200 OK", 128}},
       128},
  };

  int addressNumber = 10;
  for (const TAttack& attack : attacks) {
    SCOPED_TRACE(attack.Name);
    const int64_t tokensBefore = Tokens();
    // Each attack from addresses of its own; no more than the per-address limit from each but where
    // that limit is what is tested.
    std::vector<std::unique_ptr<TRawClient>> clients;
    const bool oneAddress = attack.Expected.count("HTTP/1.1 429 Too Many Requests") > 0;
    for (int i = 0; i < attack.Connections; ++i) {
      if (i % 32 == 0 && !oneAddress) ++addressNumber;
      clients.push_back(
          std::make_unique<TRawClient>(process->Port(), "127.0.0." + std::to_string(addressNumber)));
      ASSERT_TRUE(clients.back()->Connected());
    }
    ++addressNumber;

    std::atomic<bool> dripping{attack.DripMs > 0};
    std::thread drip;
    if (attack.DripMs > 0) {
      drip = std::thread([&] {
        for (size_t at = 0; at < attack.Head.size() && dripping; ++at) {
          for (auto& client : clients) client->Send(attack.Head.substr(at, 1));
          std::this_thread::sleep_for(std::chrono::milliseconds(attack.DripMs));
        }
      });
    } else {
      for (auto& client : clients) client->Send(attack.Head);
    }
    if (attack.FloodBytes > 0) {
      for (auto& client : clients) client->Flood(attack.Filler, attack.FloodBytes);
    }
    ExpectOthersAnswered(attack.Name);
    if (!attack.Later.empty()) {
      std::this_thread::sleep_for(200ms);
      for (auto& client : clients) client->Send(attack.Later);
    }

    std::map<std::string, int> got;
    std::string everything;
    for (auto& client : clients) {
      const std::string answers = client->ReadAll(kAnswerWait);
      everything += answers;
      std::string summary;
      for (const std::string& line : StatusLines(answers)) summary += (summary.empty() ? "" : " | ") + line;
      ++got[summary.empty() ? kClosed : summary];
    }
    dripping = false;
    if (drip.joinable()) drip.join();
    EXPECT_EQ(got, attack.Expected);
    if (attack.MustNotContain != nullptr) {
      EXPECT_EQ(everything.find(attack.MustNotContain), std::string::npos);
    }
    // The other player's token, and those the attack may have had; never one for a hidden request.
    EXPECT_EQ(Tokens() - tokensBefore, 1 + attack.Tokens);
    ExpectMemoryBounded(attack.Name);
  }
  EXPECT_EQ(process->Terminate(), 0);
}

TEST_F(ServerAttackTest, TheLogCannotBeForgedOrFlooded) {
  // Bytes a terminal would act on, an encoded line break, and a trusted-looking forwarded address from
  // a connection that is no proxy.
  const std::string forged =
      "GET /x%0a2023-01-01T00:00:00Z%201.2.3.4%20GET%20/\xff\x80 HTTP/1.1\r\nHost: x\r\n"
      "X-Forwarded-For: 6.6.6.6\r\n\r\n";
  EXPECT_EQ(RawExchange(process->Port(), forged, "127.0.0.5").rfind("HTTP/1.1 404", 0), 0u);
  EXPECT_EQ(RawExchange(process->Port(), "GET /\x1b[2J HTTP/1.1\r\nHost: x\r\n\r\n", "127.0.0.5")
                .rfind("HTTP/1.1 400", 0),
            0u);
  EXPECT_EQ(RawExchange(process->Port(),
                        "G\x1b"
                        "T / HTTP/1.1\r\nHost: x\r\n\r\n",
                        "127.0.0.6")
                .rfind("HTTP/1.1 400", 0),
            0u);
  // One address refused again and again: its lines must not grow with it.
  constexpr int kRefused = 400;
  for (int i = 0; i < kRefused; ++i) {
    ASSERT_EQ(RawExchange(process->Port(), "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n", "127.0.0.7")
                  .rfind("HTTP/1.1 404", 0),
              0u);
  }
  EXPECT_EQ(process->Terminate(), 0);

  const std::vector<std::string> lines = process->LogLines();
  int fromRefused = 0;
  for (const std::string& line : lines) {
    for (char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      ASSERT_TRUE(byte >= 0x20 && byte < 0x7f) << "a raw byte " << int{byte} << " in: " << line;
    }
    EXPECT_EQ(line.find("6.6.6.6"), std::string::npos) << line;
    if (line.find(" 127.0.0.7 ") != std::string::npos) ++fromRefused;
  }
  const auto has = [&](const std::string& pattern) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return std::regex_search(line, std::regex(pattern)); });
  };
  EXPECT_TRUE(has(R"(127\.0\.0\.5 GET /x%0a2023-01-01T00:00:00Z%201\.2\.3\.4%20GET%20/\\xff\\x80 - 404)"));
  EXPECT_TRUE(has(R"(127\.0\.0\.6 - - - 400 .*"bad request")"));
  // The first refusal in full, the rest of the interval in one line with its count.
  EXPECT_TRUE(has(R"(127\.0\.0\.7 GET /nothing - 404 .*"not found")"));
  EXPECT_TRUE(has(R"(127\.0\.0\.7 refused )" + std::to_string(kRefused - 1) +
                  R"( more times in 10 s \(last: 404 "not found"\))"));
  EXPECT_LE(fromRefused, 2);
}

TEST(ServerStop, SigtermUnderASlowHeadAttackEndsWithinTheUnitsStopTime) {
  TTestStore store(TStoreKind::Sqlite);
  KARTOVA_REQUIRE_STORE(store);
  // The unit's own figure.
  std::ifstream unit(std::string(KARTOVA_SOURCE_DIR) + "/server/kartova-scores.service.in");
  std::stringstream text;
  text << unit.rdbuf();
  std::smatch found;
  const std::string unitText = text.str();
  ASSERT_TRUE(std::regex_search(unitText, found, std::regex(R"(\nTimeoutStopSec=(\d+)\n)")));
  const auto stopTime = std::chrono::seconds(std::stoi(found[1]));

  // The default head time-out, so that the attackers would hold the server for its whole length.
  TScoreServerProcess process({"--db", store.Database(), "--key", "K", "--rate", "0"});
  ASSERT_GT(process.Port(), 0);
  std::vector<std::unique_ptr<TRawClient>> slow;
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<TRawClient>(process.Port(), "127.0.1." + std::to_string(1 + i / 50)));
    ASSERT_TRUE(slow.back()->Connected());
    slow.back()->Send("GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ");
  }
  std::atomic<bool> dripping{true};
  std::thread drip([&] {
    while (dripping) {
      for (auto& client : slow) client->Send("s");
      std::this_thread::sleep_for(500ms);
    }
  });
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(RawExchange(process.Port(), kVersionCheck + "Host: x\r\n\r\n").rfind("HTTP/1.1 200", 0), 0u);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(process.Terminate(), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  dripping = false;
  drip.join();
  EXPECT_LT(took, stopTime) << "TimeoutStopSec=" << stopTime.count();
  EXPECT_EQ(process.LogLines().back(), "stopped");
}

}  // namespace
