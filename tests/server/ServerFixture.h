#pragma once
// A score server in this process on a free port of 127.0.0.1, over a fresh store of either kind, with
// a clock the test moves and its log lines collected; and a client that sends exactly the targets it
// is given.

#include "tests/scoresupport/TestStore.h"

#include "protocol/ScoreProtocol.h"
#include "server/ScoreServer.h"
#include "server/ScoreStore.h"

#include <atomic>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server_test {

inline constexpr int64_t kStartTime = 1700000000;  // 2023-11-14
inline constexpr char kKey = 'K';

struct TAnswer {
  int Status = 0;  // 0: no answer at all
  std::string Body;
  std::string ContentType;
};

class ServerFixture : public ::testing::TestWithParam<test_support::TStoreKind> {
 protected:
  void SetUp() override {
    KARTOVA_REQUIRE_STORE(store);
    options.KeyMarker = kKey;
    options.ListenPort = 0;
    options.RatePerSecond = 0;
    options.MaxScore = protocol::kMaxScore;
    options.Threads = 8;
    // Expired tokens go soon after the test's clock passes them.
    options.SweepIntervalMs = 20;
  }
  void TearDown() override { StopServer(); }

  // Starts the server with the options as they are now.
  void StartServer() {
    auto log = [this](const std::string& line) {
      std::lock_guard lock(logMutex);
      logLines.push_back(line);
    };
    server = std::make_unique<server::TScoreServer>(options,
                                                    server::OpenScoreStore(store.Database(), options.Threads),
                                                    log, [this] { return now.load(); });
    port = server->Bind();
    ASSERT_GT(port, 0);
    serving = std::thread([this] { server->Run(); });
  }
  void StopServer() {
    if (server == nullptr) return;
    server->Stop();
    if (serving.joinable()) serving.join();
    server.reset();
  }

  TAnswer Get(const std::string& target, const httplib::Headers& headers = {}) const {
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    client.set_keep_alive(false);
    const httplib::Result result = client.Get(target, headers);
    if (!result) return {};
    return {result->status, result->body, result->get_header_value("Content-Type")};
  }
  // The score path with a query.
  TAnswer Ask(const std::string& query) const {
    return Get(std::string(protocol::kScoreServerPath) + "?" + query);
  }

  // A version check's token (empty when it failed).
  std::string Token() const {
    const TAnswer answer = Ask(protocol::VersionCheckQuery());
    EXPECT_EQ(answer.Status, 200) << answer.Body;
    return protocol::ServerTokenFromAnswer(answer.Body);
  }
  TAnswer Submit(const protocol::TScorePayload& payload) const {
    return Ask(protocol::SubmissionQuery(protocol::EncodeScorePayload(payload)));
  }
  // A whole game's sending: version check, then the submission with its token.
  TAnswer SendScore(const std::string& name, int64_t score, const std::string& add = "") const {
    return Submit({name, score, kKey, Token(), add});
  }
  int64_t StoredScores() const { return std::stoll(store.Query("SELECT COUNT(*) FROM scores")); }
  std::vector<std::string> LogLines() const {
    std::lock_guard lock(logMutex);
    return logLines;
  }

  test_support::TTestStore store{GetParam()};
  server::TServerOptions options;
  std::atomic<int64_t> now{kStartTime};
  std::unique_ptr<server::TScoreServer> server;
  std::thread serving;
  int port = 0;
  mutable std::mutex logMutex;
  std::vector<std::string> logLines;
};

inline std::string StoreCaseName(const ::testing::TestParamInfo<test_support::TStoreKind>& info) {
  return test_support::StoreName(info.param);
}

}  // namespace server_test
