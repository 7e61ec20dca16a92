/*
 * Checks the text half of score submission, with no network involved: the payload and its
 * encoding, the three addresses, URL escaping and the settings behind them. Addresses and settings
 * meet in one rule: an unusable host gives an empty address, not a malformed one. Only the last
 * test touches state outside its own objects, the process environment.
 */
#include "online/ScoreClient.h"
#include "online/ScoreServerSettings.h"
#include "protocol/TextCodec.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

TEST(ScoreClient, PayloadCarriesTheFinishedGame) {
  const online::TScoreEntry entry{"Ann", 1234, "hi", {}};
  const std::string symbols = protocol::EncodeScorePayload(online::ScorePayloadFor(entry, 'Q', "tok"));
  // Up to and including "z=" the text has 48 characters, so two zeros bring it to 50, a multiple
  // of five.
  EXPECT_EQ(protocol::DecodeText(symbols), "type=0|name=Ann|score=1234|key=Q|p=tok|add=hi|z=00");
}

TEST(ScoreClient, AddressesAreBuiltFromTheHostSetting) {
  online::TScoreServerSettings settings;
  EXPECT_EQ(online::VersionCheckUrl(settings), "");
  EXPECT_EQ(online::OnlineScoresUrl(settings), "");
  settings.ScoreServerHost = "scores.example.org:8080";
  EXPECT_EQ(online::VersionCheckUrl(settings),
            "http://scores.example.org:8080/cgi/version.pl?version&prg=Kartova");
  EXPECT_EQ(online::SubmissionUrl(settings, "KX7R"),
            "http://scores.example.org:8080/cgi/version.pl?hs&prg=Kartova&inf=KX7R");
  EXPECT_EQ(online::OnlineScoresUrl(settings),
            "http://scores.example.org:8080/cgi/version.pl?prg=Kartova&show&type=0");
  // A host that would change the address's meaning is no host.
  settings.ScoreServerHost = "evil.org/x?";
  EXPECT_EQ(online::VersionCheckUrl(settings), "");
}

TEST(ScoreClient, UrlEncodingKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(online::UrlEncode("AZaz09-._~"), "AZaz09-._~");
  // The byte 0xFF must come out as FF even where char is signed and holds it as -1.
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
  // A bar as the marker would add a field to the payload, which is split at bars.
  for (const char* bad : {"", "|", "ab", " ", "\x01"})
    EXPECT_FALSE(online::SetScoreKeyMarker(settings, bad)) << bad;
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

  // Both values are bad at once, and the error must name both variables, so checking may not stop
  // at the first.
  setenv(online::kScoreHostVariable, "bad host", 1);
  setenv(online::kScoreKeyVariable, "QQ", 1);
  EXPECT_FALSE(online::ApplyScoreServerEnvironment(settings, &error));
  EXPECT_NE(error.find(online::kScoreHostVariable), std::string::npos);
  EXPECT_NE(error.find(online::kScoreKeyVariable), std::string::npos);
  EXPECT_EQ(settings.ScoreServerHost, "127.0.0.1:9");  // invalid values change nothing
  EXPECT_EQ(settings.ScoreKeyMarker, 'Q');
  // The environment outlives the test. The checks above are EXPECTs, so even a failing run gets
  // here and removes both variables.
  unsetenv(online::kScoreHostVariable);
  unsetenv(online::kScoreKeyVariable);
}

}  // namespace
