#include "online/ScoreClient.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "engine/TextCodec.h"
#include "online/ScoreServerSettings.h"

namespace {

TEST(ScoreClient, ServerTokenIsTheFifthField) {
  struct Case {
    const char* answer;
    const char* token;
  };
  const Case cases[] = {
      {"OK|a|b|c|d|e", "d"}, {"OK|a|b|c|d|", "d"}, {"OK|a|b|c|d", ""}, {"OKAY", ""},
      {"OK||||x|", "x"},     {"OK|a|b", ""},       {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(online::ServerTokenFromAnswer(c.answer), c.token) << c.answer;
}

TEST(ScoreClient, OnlyAnAnswerStartingWithCapitalOkIsAccepted) {
  EXPECT_TRUE(online::VersionAnswerAccepted("OK|a|b|c|d|e"));
  EXPECT_TRUE(online::VersionAnswerAccepted("OKAY"));
  EXPECT_TRUE(online::VersionAnswerAccepted("OK"));
  EXPECT_FALSE(online::VersionAnswerAccepted("ok|a|b|c|d|e"));
  EXPECT_FALSE(online::VersionAnswerAccepted("Ok"));
  EXPECT_FALSE(online::VersionAnswerAccepted("O"));
  EXPECT_FALSE(online::VersionAnswerAccepted(""));
  EXPECT_FALSE(online::VersionAnswerAccepted(" OK"));
}

TEST(ScoreClient, PayloadIsPaddedWithZerosToWholeBlocks) {
  online::TScoreEntry entry{"Ann", 1234, "hi"};
  // "type=0|name=Ann|score=1234|key=K|p=d|add=hi|z=" is 46 characters: four zeros make 50.
  EXPECT_EQ(online::BuildScorePayload(entry, 'K', "d"), "type=0|name=Ann|score=1234|key=K|p=d|add=hi|z=0000");

  // 57 characters before padding become 60, and 96 symbols once encoded.
  entry = {"Player12", 100000, "abcd"};
  const std::string padded = online::BuildScorePayload(entry, 'K', "tok");
  EXPECT_EQ(padded, "type=0|name=Player12|score=100000|key=K|p=tok|add=abcd|z=000");
  EXPECT_EQ(padded.size(), 60u);
  const std::string encoded = online::EncodeScorePayload(entry, 'K', "tok");
  EXPECT_EQ(encoded.size(), 96u);
  EXPECT_EQ(engine::DecodeText(encoded), padded);

  // Already a whole number of blocks: no zeros at all.
  entry = {"Bob", 5, ""};
  EXPECT_EQ(online::BuildScorePayload(entry, 'K', ""), "type=0|name=Bob|score=5|key=K|p=|add=|z=");
}

TEST(ScoreClient, PlayerTextsCannotForgeFields) {
  const online::TScoreEntry entry{"Al|score=999999", 10, "x|key=Z|"};
  const std::string payload = online::BuildScorePayload(entry, 'K', "t");
  EXPECT_EQ(payload.substr(0, payload.find("|z=")), "type=0|name=Alscore=999999|score=10|key=K|p=t|add=xkey=Z");
  EXPECT_EQ(std::count(payload.begin(), payload.end(), '|'), 6);
}

TEST(ScoreClient, AddressesAreBuiltFromTheHostSetting) {
  online::TScoreServerSettings settings;
  EXPECT_EQ(online::VersionCheckUrl(settings), "");
  EXPECT_EQ(online::OnlineScoresUrl(settings), "");
  settings.ScoreServerHost = "scores.example.org:8080";
  EXPECT_EQ(online::VersionCheckUrl(settings), "http://scores.example.org:8080/cgi/version.pl?version&prg=Kartova");
  EXPECT_EQ(online::SubmissionUrl(settings, "KX7R"), "http://scores.example.org:8080/cgi/version.pl?hs&prg=Kartova&inf=KX7R");
  EXPECT_EQ(online::OnlineScoresUrl(settings), "http://scores.example.org:8080/cgi/version.pl?prg=Kartova&show&type=0");
  // A host that would change the address's meaning is no host.
  settings.ScoreServerHost = "evil.org/x?";
  EXPECT_EQ(online::VersionCheckUrl(settings), "");
}

TEST(ScoreClient, UrlEncodingKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(online::UrlEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(online::UrlEncode("a b&c=d|e%\xff"), "a%20b%26c%3Dd%7Ce%25%FF");
}

TEST(ScoreServerSettings, HostAndMarkerValidation) {
  for (const char* good : {"localhost", "127.0.0.1:8080", "scores.example.org", "[::1]:80", "a_b-c.d"}) {
    EXPECT_TRUE(online::ValidScoreServerHost(good)) << good;
  }
  for (const char* bad : {"", "a b", "user@host", "host/path", "host?q", "host#f", "-host", "host:", "host:0",
                          "host:65536", "host:12a", "[::1", "[]", "http://host"}) {
    EXPECT_FALSE(online::ValidScoreServerHost(bad)) << bad;
  }
  online::TScoreServerSettings settings;
  EXPECT_TRUE(online::SetScoreKeyMarker(settings, "7"));
  EXPECT_EQ(settings.ScoreKeyMarker, '7');
  for (const char* bad : {"", "|", "ab", " ", "\x01"}) EXPECT_FALSE(online::SetScoreKeyMarker(settings, bad)) << bad;
  EXPECT_EQ(settings.ScoreKeyMarker, '7');
}

TEST(ScoreServerSettings, EnvironmentOverridesDefaults) {
  online::TScoreServerSettings settings;
  EXPECT_FALSE(settings.HostConfigured());
  setenv(online::kScoreHostVariable, "127.0.0.1:9", 1);
  setenv(online::kScoreKeyVariable, "Q", 1);
  std::string error;
  EXPECT_TRUE(online::ApplyScoreServerEnvironment(settings, &error));
  EXPECT_EQ(settings.ScoreServerHost, "127.0.0.1:9");
  EXPECT_EQ(settings.ScoreKeyMarker, 'Q');

  setenv(online::kScoreHostVariable, "bad host", 1);
  setenv(online::kScoreKeyVariable, "QQ", 1);
  EXPECT_FALSE(online::ApplyScoreServerEnvironment(settings, &error));
  EXPECT_NE(error.find(online::kScoreHostVariable), std::string::npos);
  EXPECT_NE(error.find(online::kScoreKeyVariable), std::string::npos);
  EXPECT_EQ(settings.ScoreServerHost, "127.0.0.1:9");  // invalid values change nothing
  EXPECT_EQ(settings.ScoreKeyMarker, 'Q');
  unsetenv(online::kScoreHostVariable);
  unsetenv(online::kScoreKeyVariable);
}

}  // namespace
