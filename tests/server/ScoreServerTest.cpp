// The server's answers to the game's requests, on both stores: tokens, submissions, refusals, the table.

#include "tests/scoresupport/RawClient.h"
#include "tests/server/ServerFixture.h"

#include "protocol/TextCodec.h"
#include "server/Admin.h"
#include "server/ScoreServer.h"

#include <algorithm>
#include <barrier>
#include <gtest/gtest.h>
#include <regex>
#include <set>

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
            "\"name\":\"Оля\",\"score\":4321,\"tag\":\"\\u003cb>&x\",\"date\":\"2023-11-14T22:13:20Z\","
            "\"checked\":false}],\"checked_only\":false}\n");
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
  // The page and the format asked of the bare host go along; the table then answers as asked.
  const auto json = client.Get("/?format=json&page=1&x=1");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->status, 302);
  EXPECT_EQ(json->get_header_value("Location"), "/cgi/version.pl?prg=Kartova&show&type=0&format=json&page=1");
  client.set_follow_location(true);
  const auto followed = client.Get("/?format=json");
  ASSERT_TRUE(followed);
  EXPECT_EQ(followed->status, 200);
  EXPECT_EQ(followed->get_header_value("Content-Type").rfind("application/json", 0), 0u)
      << followed->get_header_value("Content-Type");
  client.set_follow_location(false);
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

TEST_P(ScoreServerTest, ExpiredTokensGoInBatchesOfTheSizeAsked) {
  StopServer();  // its own sweeps would race these
  const std::unique_ptr<server::TScoreStore> opened = server::OpenScoreStore(store.Database(), 1);
  server::TScoreStore& tokens = *opened;
  for (int i = 0; i < 7; ++i) tokens.AddToken("old" + std::to_string(i), kStartTime - 1);
  tokens.AddToken("fresh", kStartTime + 10);
  tokens.AddToken("now", kStartTime);  // good until the end of this second
  EXPECT_EQ(tokens.RemoveExpiredTokens(kStartTime, 3), 3);
  EXPECT_EQ(tokens.RemoveExpiredTokens(kStartTime, 3), 3);
  EXPECT_EQ(tokens.RemoveExpiredTokens(kStartTime, 3), 1);
  EXPECT_EQ(tokens.RemoveExpiredTokens(kStartTime, 3), 0);
  EXPECT_EQ(store.Query("SELECT COUNT(*) FROM tokens WHERE token IN ('fresh', 'now')"), "2");
  EXPECT_EQ(store.Query("SELECT COUNT(*) FROM tokens"), "2");
}

TEST_P(ScoreServerTest, HeadChangesNothing) {
  httplib::Client client("127.0.0.1", port);
  client.set_url_encode(false);
  const std::string path = std::string(protocol::kScoreServerPath) + "?";
  const auto version = client.Head((path + protocol::VersionCheckQuery()).c_str());
  ASSERT_TRUE(version);
  EXPECT_EQ(version->status, 405);
  EXPECT_EQ(store.Query("SELECT COUNT(*) FROM tokens"), "0");

  const std::string submission =
      path + protocol::SubmissionQuery(protocol::EncodeScorePayload({"Ann", 5, kKey, Token(), ""}));
  const auto head = client.Head(submission.c_str());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 405);
  EXPECT_EQ(StoredScores(), 0);
  // The token was not used up by the HEAD: the real submission still counts.
  EXPECT_EQ(Get(submission).Status, 200);
  EXPECT_EQ(StoredScores(), 1);
}

TEST_P(ScoreServerTest, HealthSaysWhatTheStoreHolds) {
  ASSERT_EQ(SendScore("Ann", 10).Status, 200);
  Token();
  const TAnswer health = Get(server::kHealthPath);
  EXPECT_EQ(health.Status, 200);
  EXPECT_EQ(health.Body, std::string("ok\nstore: ") +
                             (GetParam() == TStoreKind::Sqlite ? "sqlite" : "postgresql") +
                             "\nscores: 1\ntokens: 1\n");
}

TEST_P(ScoreServerTest, TheOperatorHidesDeletesAndRefusesFromTheCommandLine) {
  const auto admin = [&](std::vector<std::string> args, std::string* printed = nullptr) {
    args.insert(args.begin(), {"--db", store.Database()});
    std::string out;
    std::string err;
    const int code = server::RunAdmin(args, nullptr, out, err);
    if (printed != nullptr) *printed = out;
    return code;
  };
  now += 1;
  ASSERT_EQ(SendScore("Cheat", protocol::kMaxScore).Status, 200);
  now += 1;
  ASSERT_EQ(SendScore("Ann", 300).Status, 200);
  now += 1;
  ASSERT_EQ(SendScore("Bob", 200).Status, 200);
  const std::string cheat = store.Query("SELECT id FROM scores WHERE name = 'Cheat'");
  const std::string bob = store.Query("SELECT id FROM scores WHERE name = 'Bob'");

  std::string listed;
  ASSERT_EQ(admin({"list", "2"}, &listed), 0);
  EXPECT_EQ(listed, "id\tdate\tscore\tname\ttag\taddress\tshown\n" + bob +
                        "\t2023-11-14T22:13:23Z\t200\tBob\t\t127.0.0.1\tyes\n" +
                        store.Query("SELECT id FROM scores WHERE name = 'Ann'") +
                        "\t2023-11-14T22:13:22Z\t300\tAnn\t\t127.0.0.1\tyes\n");

  // Hidden: out of the table and its JSON, ranks closing up; back when shown again.
  ASSERT_EQ(admin({"hide", cheat}), 0);
  const TAnswer json = Ask(protocol::ScoreTableQuery() + "&format=json");
  EXPECT_NE(json.Body.find("\"total\":2,\"scores\":[{\"rank\":1,\"name\":\"Ann\""), std::string::npos)
      << json.Body;
  EXPECT_EQ(json.Body.find("Cheat"), std::string::npos);
  EXPECT_EQ(Ask(protocol::ScoreTableQuery()).Body.find("Cheat"), std::string::npos);
  ASSERT_EQ(admin({"list"}, &listed), 0);
  EXPECT_NE(listed.find("\tCheat\t\t127.0.0.1\thidden\n"), std::string::npos) << listed;
  ASSERT_EQ(admin({"unhide", cheat}), 0);
  EXPECT_NE(Ask(protocol::ScoreTableQuery() + "&format=json").Body.find("{\"rank\":1,\"name\":\"Cheat\""),
            std::string::npos);
  ASSERT_EQ(admin({"delete", bob}), 0);
  EXPECT_EQ(StoredScores(), 2);
  EXPECT_EQ(admin({"delete", bob}), 1);  // gone already
  EXPECT_EQ(admin({"hide", "x"}), 2);

  // A refused name, in any case and in Cyrillic too; then a refused range of addresses.
  ASSERT_EQ(admin({"refuse-name", "cheat"}), 0);
  ASSERT_EQ(admin({"refuse-name", "ОЛЯ"}), 0);
  EXPECT_EQ(SendScore("CHEAT", 1).Body, "name refused\n");
  EXPECT_EQ(SendScore(" \xEE\xEB\xFF", 1).Body, "name refused\n");  // " оля" in code page 1251
  EXPECT_EQ(SendScore("Anna", 1).Status, 200);
  ASSERT_EQ(admin({"refuse-address", "127.0.0.0/8"}), 0);
  EXPECT_EQ(admin({"refuse-address", "127.0.0.1/8"}), 2);  // bits past the prefix: a mistake
  const TAnswer refused = SendScore("Anna", 2);
  EXPECT_EQ(refused.Status, 403);
  EXPECT_EQ(refused.Body, "address refused\n");
  ASSERT_EQ(admin({"refusals"}, &listed), 0);
  EXPECT_NE(listed.find("address\t127.0.0.0/8\t"), std::string::npos) << listed;
  EXPECT_NE(listed.find("name\tcheat\t"), std::string::npos) << listed;
  ASSERT_EQ(admin({"allow-address", "127.0.0.0/8"}), 0);
  EXPECT_EQ(admin({"allow-address", "127.0.0.0/8"}), 1);
  EXPECT_EQ(SendScore("Anna", 3).Status, 200);
  EXPECT_EQ(StoredScores(), 4);
}

TEST_P(ScoreServerTest, AClassroomBehindOneAddressSendsAtOnce) {
  StopServer();
  options = server::TServerOptions{};
  options.KeyMarker = kKey;
  options.ListenPort = 0;
  options.MaxScore = protocol::kMaxScore;
  StartServer();  // the default rate, burst and connection limits
  constexpr int kPlayers = 40;
  std::barrier start(kPlayers);
  std::atomic<int> stored{0};
  std::vector<std::thread> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.emplace_back([&, i] {
      start.arrive_and_wait();
      if (SendScore("P" + std::to_string(i), i).Status == 200) ++stored;
    });
  }
  for (std::thread& t : players) t.join();
  EXPECT_EQ(stored, kPlayers);
  EXPECT_EQ(StoredScores(), kPlayers);
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreServerTest, ::testing::Values(TStoreKind::Sqlite, TStoreKind::Postgres),
                         StoreCaseName);

// A front proxy's connections: the player's address comes from X-Forwarded-For, and only there.
class TrustedProxyTest : public ServerFixture {
 protected:
  // A whole game sent with a raw client from source, with a forwarded-for field when given.
  int SendFrom(const std::string& source, const std::string& forwarded, const std::string& name) {
    const std::string field = forwarded.empty() ? "" : "X-Forwarded-For: " + forwarded + "\r\n";
    const auto request = [&](const std::string& query) {
      return "GET " + std::string(protocol::kScoreServerPath) + "?" + query + " HTTP/1.1\r\nHost: x\r\n" +
             field + "Connection: close\r\n\r\n";
    };
    const std::string version =
        test_support::RawExchange(port, request(protocol::VersionCheckQuery()), source);
    const std::string token = protocol::ServerTokenFromAnswer(version.substr(version.find("\r\n\r\n") + 4));
    const std::string sent = test_support::RawExchange(
        port, request(protocol::SubmissionQuery(protocol::EncodeScorePayload({name, 1, kKey, token, ""}))),
        source);
    return sent.rfind("HTTP/1.1 200", 0) == 0 ? 200 : std::atoi(sent.substr(9, 3).c_str());
  }
  std::string AddressOf(const std::string& name) const {
    return store.Query("SELECT address FROM scores WHERE name = '" + name + "'");
  }
};

TEST_P(TrustedProxyTest, OnlyATrustedProxyNamesTheClient) {
  options.TrustedProxies = {*server::TAddressRange::Parse("127.0.0.2"),
                            *server::TAddressRange::Parse("10.0.0.0/8")};
  // No token comes back within the test, however slowly a loaded machine runs its requests.
  options.RatePerSecond = 0.01;
  options.RateBurst = 2;
  StartServer();
  EXPECT_EQ(SendFrom("127.0.0.2", "203.0.113.9", "Direct"), 200);
  EXPECT_EQ(AddressOf("Direct"), "203.0.113.9");
  // Through a chain of trusted proxies: the first address from the right that is none of them.
  EXPECT_EQ(SendFrom("127.0.0.2", "198.51.100.1, 203.0.113.7, 10.1.2.3", "Chain"), 200);
  EXPECT_EQ(AddressOf("Chain"), "203.0.113.7");
  // Not a proxy: the field is the client's own word and is not believed.
  EXPECT_EQ(SendFrom("127.0.0.3", "203.0.113.8", "Forger"), 200);
  EXPECT_EQ(AddressOf("Forger"), "127.0.0.3");
  // The rate is the forwarded player's, not the proxy's: 203.0.113.9 has used its burst...
  EXPECT_EQ(SendFrom("127.0.0.2", "203.0.113.9", "Again"), 429);
  // ...while another player behind the same proxy has not.
  EXPECT_EQ(SendFrom("127.0.0.2", "203.0.113.10", "Other"), 200);
  // Garbage where an address should be: the proxy's own address stands.
  EXPECT_EQ(SendFrom("127.0.0.2", "not-an-address", "Garbled"), 200);
  EXPECT_EQ(AddressOf("Garbled"), "127.0.0.2");
}

INSTANTIATE_TEST_SUITE_P(Stores, TrustedProxyTest,
                         ::testing::Values(TStoreKind::Sqlite, TStoreKind::Postgres), StoreCaseName);

// A store that is down: every call fails.
class TDownStore : public server::TScoreStore {
 public:
  const char* Kind() const override { return "sqlite"; }
  void CheckWritable() override { Fail(); }
  void AddToken(const std::string&, int64_t) override { Fail(); }
  bool SubmitScore(const std::string&, int64_t, const server::TScoreRow&) override { Fail(); }
  int64_t RemoveExpiredTokens(int64_t, int64_t) override { Fail(); }
  int64_t SubmitReplayedScore(const std::string&, int64_t, const server::TScoreRow&,
                              const std::string&) override {
    Fail();
  }
  std::vector<server::TPendingReplay> PendingReplays(int64_t) override { Fail(); }
  std::string Replay(int64_t) override { Fail(); }
  bool SetReplayState(int64_t, const std::string&, int64_t) override { Fail(); }
  int64_t CountScores(bool) override { Fail(); }
  std::vector<server::TScoreRow> BestScores(int64_t, int64_t, bool) override { Fail(); }
  server::TStoreHealth Health() override { Fail(); }
  std::vector<server::TScoreEntry> RecentEntries(int64_t) override { Fail(); }
  bool SetHidden(int64_t, bool) override { Fail(); }
  bool DeleteEntry(int64_t) override { Fail(); }
  bool AddRefusal(const server::TRefusal&) override { Fail(); }
  bool RemoveRefusal(const std::string&, const std::string&) override { Fail(); }
  std::vector<server::TRefusal> Refusals() override { Fail(); }

 private:
  [[noreturn]] static void Fail() { throw server::TStoreError("disk I/O error"); }
};

TEST(ScoreServerDown, HealthAndRequestsSayTheStoreIsUnavailableAndTheSweepSaysItOnce) {
  server::TServerOptions options;
  options.KeyMarker = kKey;
  options.ListenPort = 0;
  options.SweepIntervalMs = 10;
  std::mutex mutex;
  std::vector<std::string> lines;
  server::TScoreServer scores(options, std::make_unique<TDownStore>(), [&](const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  });
  const int port = scores.Bind();
  ASSERT_GT(port, 0);
  std::thread serving([&] { scores.Run(); });
  httplib::Client client("127.0.0.1", port);
  client.set_url_encode(false);
  const auto health = client.Get(server::kHealthPath);
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 503);
  EXPECT_EQ(health->body, "store unavailable: sqlite: disk I/O error\n");
  const auto version =
      client.Get((std::string(protocol::kScoreServerPath) + "?" + protocol::VersionCheckQuery()).c_str());
  ASSERT_TRUE(version);
  EXPECT_EQ(version->status, 503);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // many sweeps
  scores.Stop();
  serving.join();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "token sweep failed: disk I/O error"), 1)
      << ::testing::PrintToString(lines);
}

// Limits that need options of their own.
class ServerLimitsTest : public ServerFixture {};

TEST_P(ServerLimitsTest, EachAddressGetsItsBurstThenWaitsForTheRate) {
  // A token every 5 s: the burst is still used up when the fourth request comes, even on a machine
  // so loaded that each request takes a second.
  options.RatePerSecond = 0.2;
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
  std::this_thread::sleep_for(std::chrono::milliseconds(5100));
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
