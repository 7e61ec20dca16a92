// The server's answers to the game's requests, on both stores: tokens, submissions, refusals, the table.

#include "server/ScoreServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <regex>
#include <set>

#include "protocol/TextCodec.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

using test_support::TStoreKind;

class ScoreServerTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    StartServer();
  }
};

TEST_P(ScoreServerTest, VersionCheckHandsOutFreshTokensWithAnExpiry) {
  std::set<std::string> tokens;
  for (int i = 0; i < 20; ++i) {
    const TAnswer answer = Ask(protocol::VersionCheckQuery());
    ASSERT_EQ(answer.Status, 200);
    EXPECT_TRUE(protocol::VersionAnswerAccepted(answer.Body)) << answer.Body;
    const std::string token = protocol::ServerTokenFromAnswer(answer.Body);
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{32}"))) << token;
    tokens.insert(token);
  }
  EXPECT_EQ(tokens.size(), 20u);
  const std::string token = *tokens.begin();
  EXPECT_EQ(store.Query("SELECT expires_at FROM tokens WHERE token = '" + token + "'"),
            std::to_string(kStartTime + options.TokenLifetimeSeconds));
}

TEST_P(ScoreServerTest, ASubmissionIsStoredOnceAndShownInTheTable) {
  const std::string token = Token();
  // "Оля" and a free text that HTML must not take for markup.
  const protocol::TScorePayload payload{"\xCE\xEB\xFF", 4321, kKey, token, "<b>&x"};
  const TAnswer first = Submit(payload);
  EXPECT_EQ(first.Status, 200);
  EXPECT_EQ(first.Body, "OK\n");
  const TAnswer again = Submit(payload);
  EXPECT_EQ(again.Status, 403);
  EXPECT_EQ(again.Body, "unknown, used or expired token\n");
  EXPECT_EQ(StoredScores(), 1);

  const TAnswer json = Ask(protocol::ScoreTableQuery() + "&format=json");
  EXPECT_EQ(json.ContentType, "application/json");
  EXPECT_EQ(json.Body,
            "{\"program\":\"Kartova\",\"type\":0,\"page\":1,\"pages\":1,\"total\":1,\"scores\":[{\"rank\":1,"
            "\"name\":\"Оля\",\"score\":4321,\"tag\":\"\\u003cb>&x\",\"date\":\"2023-11-14T22:13:20Z\"}]}\n");
  const TAnswer html = Ask(protocol::ScoreTableQuery());
  EXPECT_EQ(html.ContentType, "text/html; charset=utf-8");
  EXPECT_NE(html.Body.find("<td class=\"name\">Оля"), std::string::npos);
  EXPECT_NE(html.Body.find("<td class=\"score\">4321</td>"), std::string::npos);
  EXPECT_NE(html.Body.find("&lt;b&gt;&amp;x"), std::string::npos);
  EXPECT_EQ(html.Body.find("<b>&x"), std::string::npos);
  EXPECT_NE(html.Body.find("2023-11-14"), std::string::npos);
}

TEST_P(ScoreServerTest, WhatTheGameCannotSendIsRefusedWithAReason) {
  const std::string token = Token();
  const auto payload = [&](auto change) {
    protocol::TScorePayload p{"Ann", 100, kKey, token, "hi"};
    change(p);
    return protocol::EncodeScorePayload(p);
  };
  const std::string good = payload([](auto&) {});
  struct Case {
    std::string query;
    int status;
    const char* reason;
  };
  const Case cases[] = {
      {"hs&prg=Kartova&inf=" + good.substr(0, 8) + "a" + good.substr(9), 400, "bad symbols"},
      {"hs&prg=Kartova&inf=" + good.substr(0, good.size() - 3), 400, "bad payload length"},
      {"hs&prg=Kartova&inf=" + payload([](auto& p) { p.Key = 'Q'; }), 403, "wrong key"},
      {"hs&prg=Kartova&inf=" + payload([](auto& p) { p.Token = "0123456789abcdef0123456789abcdef"; }), 403,
       "unknown, used or expired token"},
      {"hs&prg=Kartova&inf=" + payload([](auto& p) { p.Token.clear(); }), 400, "bad token"},
      {"hs&prg=Kartova&inf=" + payload([](auto& p) { p.Name = std::string(13, 'n'); }), 400, "bad name"},
      {"hs&prg=Kartova&inf=" + payload([](auto& p) { p.Add = std::string(13, 'a'); }), 400, "bad add"},
      {"hs&prg=Kartova&inf=" + payload([](auto& p) { p.Score = -5; }), 400, "bad score"},
      {"hs&prg=Kartova&inf=" + protocol::EncodeText("type=0|name=Ann|score=1|key=K|p=t|add=|z=000000000"),
       400, "bad padding"},
      {"hs&prg=Kartova&inf=", 400, "bad payload length"},
      {"hs&prg=Kartova", 400, "no payload"},
      {"hs&prg=Kartova&inf=" + good + "&extra=1", 400, "bad query"},
      {"hs=1&prg=Kartova&inf=" + good, 400, "bad query"},
      {"hs&prg=Kartova&inf=" + good + "&inf=" + good, 400, "bad query"},
      {"hs&prg=Other&inf=" + good, 404, "unknown program"},
      {"hs&inf=" + good, 400, "no program"},
      {"prg=Kartova", 400, "unknown request"},
      {"version&show&prg=Kartova", 400, "unknown request"},
      {"version=2&prg=Kartova", 400, "bad query"},
      {"version&prg=Kartova&&", 400, "bad query"},
      {"prg=Kartova&show&type=1", 404, "no such table"},
      {"prg=Kartova&show&type=0&page=0", 400, "bad page"},
      {"prg=Kartova&show&type=0&page=x", 400, "bad page"},
      {"prg=Kartova&show&type=0&format=xml", 400, "bad format"},
      {"prg=Kartova&show&type=0&x=%zz", 400, "bad query"},
  };
  for (const Case& c : cases) {
    const TAnswer answer = Ask(c.query);
    EXPECT_EQ(answer.Status, c.status) << c.query;
    EXPECT_EQ(answer.Body, std::string(c.reason) + "\n") << c.query;
  }
  // An overlong query, and a path that is not the score path.
  const TAnswer overlong = Ask(protocol::SubmissionQuery(good + std::string(server::kMaxTargetLength, 'K')));
  EXPECT_EQ(overlong.Status, 414);
  EXPECT_EQ(overlong.Body, "query too long\n");
  EXPECT_EQ(Get("/cgi/version_pl?version&prg=Kartova").Status, 404);
  EXPECT_EQ(Get("/cgi/version.pl/x?version&prg=Kartova").Status, 404);

  EXPECT_EQ(StoredScores(), 0);
  // None of the refusals used up the token: the game's own submission still gets through.
  EXPECT_EQ(Ask("hs&prg=Kartova&inf=" + good).Status, 200);
  EXPECT_EQ(StoredScores(), 1);
}

TEST_P(ScoreServerTest, ATokenIsGoodUntilItExpiresAndIsThenSweptOut) {
  const std::string late = Token();
  const std::string onTime = Token();
  now += options.TokenLifetimeSeconds;
  EXPECT_EQ(Submit({"Ann", 1, kKey, onTime, ""}).Status, 200);  // the last second still counts
  now += 1;
  EXPECT_EQ(Submit({"Bob", 2, kKey, late, ""}).Status, 403);
  EXPECT_EQ(StoredScores(), 1);
  // The sweep, off the request path, takes the expired one out and leaves the fresh one.
  const std::string fresh = Token();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (store.Query("SELECT COUNT(*) FROM tokens") != "1" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(store.Query("SELECT COUNT(*) FROM tokens"), "1");
  EXPECT_EQ(store.Query("SELECT token FROM tokens"), fresh);
}

TEST_P(ScoreServerTest, OneTokenStoresOneScoreWhenRequestsRace) {
  constexpr int kRacers = 8;
  constexpr int kRounds = 10;
  for (int round = 0; round < kRounds; ++round) {
    const std::string query =
        protocol::SubmissionQuery(protocol::EncodeScorePayload({"Racer", round, kKey, Token(), ""}));
    std::barrier start(kRacers);
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> racers;
    for (int i = 0; i < kRacers; ++i) {
      racers.emplace_back([&] {
        httplib::Client client("127.0.0.1", port);
        client.set_url_encode(false);
        start.arrive_and_wait();
        const auto result = client.Get(std::string(protocol::kScoreServerPath) + "?" + query);
        if (result && result->status == 200) ++accepted;
        if (result && result->status == 403) ++refused;
      });
    }
    for (std::thread& t : racers) t.join();
    EXPECT_EQ(accepted, 1) << "round " << round;
    EXPECT_EQ(refused, kRacers - 1) << "round " << round;
  }
  EXPECT_EQ(StoredScores(), kRounds);
}

TEST_P(ScoreServerTest, TheTableIsBestFirstInPages) {
  // 60 entries: scores 0..29 twice; of two equal scores the earlier entry ranks first.
  for (int i = 0; i < 60; ++i) {
    now += 1;
    ASSERT_EQ(SendScore(i < 30 ? "First" : "Second", i % 30).Status, 200);
  }
  const TAnswer page1 = Ask(protocol::ScoreTableQuery() + "&format=json");
  EXPECT_NE(page1.Body.find("\"page\":1,\"pages\":3,\"total\":60"), std::string::npos);
  EXPECT_NE(page1.Body.find("{\"rank\":1,\"name\":\"First\",\"score\":29,"), std::string::npos);
  EXPECT_NE(page1.Body.find("{\"rank\":2,\"name\":\"Second\",\"score\":29,"), std::string::npos);
  EXPECT_NE(page1.Body.find("{\"rank\":25,\"name\":\"First\",\"score\":17,"), std::string::npos);
  EXPECT_EQ(page1.Body.find("\"rank\":26"), std::string::npos);
  const TAnswer page3 = Ask(protocol::ScoreTableQuery() + "&page=3&format=json");
  EXPECT_NE(page3.Body.find("{\"rank\":51,\"name\":\"First\",\"score\":4,"), std::string::npos);
  EXPECT_NE(page3.Body.find("{\"rank\":60,\"name\":\"Second\",\"score\":0,"), std::string::npos);
  const TAnswer page4 = Ask(protocol::ScoreTableQuery() + "&page=4&format=json");
  EXPECT_EQ(page4.Status, 200);
  EXPECT_NE(page4.Body.find("\"scores\":[]"), std::string::npos);

  // The page's links lead to the neighbours and keep the table's query.
  const TAnswer html = Ask(protocol::ScoreTableQuery() + "&page=2&format=html");
  EXPECT_NE(html.Body.find("href=\"?prg=Kartova&amp;show&amp;type=0\">"), std::string::npos);
  EXPECT_NE(html.Body.find("href=\"?prg=Kartova&amp;show&amp;type=0&amp;page=3\">"), std::string::npos);
  EXPECT_NE(html.Body.find("Page 2 of 3"), std::string::npos);
}

TEST_P(ScoreServerTest, OtherMethodsAndAddressesAreAnsweredPlainly) {
  httplib::Client client("127.0.0.1", port);
  const auto post = client.Post(protocol::kScoreServerPath, "version&prg=Kartova", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
  EXPECT_EQ(post->get_header_value("Allow"), "GET, HEAD");
  const auto head =
      client.Head((std::string(protocol::kScoreServerPath) + "?" + protocol::ScoreTableQuery()).c_str());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());
  const auto root = client.Get("/");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->status, 302);
  EXPECT_EQ(root->get_header_value("Location"), "/cgi/version.pl?prg=Kartova&show&type=0");
  const TAnswer missing = Get("/favicon.ico");
  EXPECT_EQ(missing.Status, 404);
  EXPECT_EQ(missing.Body, "not found\n");
}

TEST_P(ScoreServerTest, TheLogHasALinePerRequestAndNoSecrets) {
  const std::string token = Token();
  const std::string symbols = protocol::EncodeScorePayload({"Ann", 7, kKey, token, ""});
  ASSERT_EQ(Ask(protocol::SubmissionQuery(symbols)).Status, 200);
  ASSERT_EQ(Ask(protocol::SubmissionQuery(symbols)).Status, 403);
  ASSERT_EQ(Ask(protocol::ScoreTableQuery()).Status, 200);
  StopServer();  // every line is written once the server has stopped
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 4u);
  // A line is written once its answer is out, so lines of quick requests may come in either order.
  const auto matching = [&](const char* pattern) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return std::regex_match(line, std::regex(pattern));
    });
  };
  EXPECT_EQ(matching(R"(\S+Z 127\.0\.0\.1 GET /cgi/version\.pl version 200 \d+\.\dms)"), 1);
  EXPECT_EQ(matching(R"(\S+Z 127\.0\.0\.1 GET /cgi/version\.pl hs 200 \d+\.\dms)"), 1);
  EXPECT_EQ(matching(R"(.* GET /cgi/version\.pl hs 403 .*ms "unknown, used or expired token")"), 1);
  EXPECT_EQ(matching(R"(.* GET /cgi/version\.pl show 200 .*ms)"), 1);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_EQ(line.find(symbols.substr(0, 16)), std::string::npos) << line;
    EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    EXPECT_EQ(line.find("key"), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreServerTest, ::testing::Values(TStoreKind::Sqlite, TStoreKind::Postgres),
                         StoreCaseName);

// Limits that need options of their own.
class ServerLimitsTest : public ServerFixture {};

TEST_P(ServerLimitsTest, EachAddressGetsItsBurstThenWaitsForTheRate) {
  options.RatePerSecond = 1;
  options.RateBurst = 3;
  StartServer();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Ask(protocol::ScoreTableQuery()).Status, 200) << i;
  httplib::Client client("127.0.0.1", port);
  const auto refused =
      client.Get((std::string(protocol::kScoreServerPath) + "?" + protocol::ScoreTableQuery()).c_str());
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  EXPECT_EQ(refused->body, "too many requests\n");
  EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(Ask(protocol::ScoreTableQuery()).Status, 200);
}

TEST_P(ServerLimitsTest, ScoresAboveTheOperatorsBoundAreRefused) {
  options.MaxScore = 100000;
  StartServer();
  EXPECT_EQ(SendScore("Ann", 100000).Status, 200);
  const TAnswer above = SendScore("Bob", 100001);
  EXPECT_EQ(above.Status, 400);
  EXPECT_EQ(above.Body, "bad score\n");
  EXPECT_EQ(StoredScores(), 1);
}

TEST_P(ServerLimitsTest, ATableOfTheChosenPageSize) {
  options.PageSize = 2;
  StartServer();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(SendScore("P" + std::to_string(i), i).Status, 200);
  const TAnswer json = Ask(protocol::ScoreTableQuery() + "&page=3&format=json");
  EXPECT_NE(json.Body.find("\"page\":3,\"pages\":3,\"total\":5,\"scores\":[{\"rank\":5,\"name\":\"P0\""),
            std::string::npos)
      << json.Body;
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerLimitsTest,
                         ::testing::Values(TStoreKind::Sqlite, TStoreKind::Postgres), StoreCaseName);

}  // namespace
}  // namespace server_test
