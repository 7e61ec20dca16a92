#pragma once
// The game's side of the score server: its three addresses on the configured host, the payload of a
// finished game, and how requests are made. What the requests say is in protocol/ScoreProtocol.h.

#include "online/ScoreServerSettings.h"
#include "platform/HttpClient.h"
#include "protocol/ScoreProtocol.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace online {

// Shown for every failure of the version check, and when no server is configured.
inline constexpr char kServerFailureMessage[] = "Can't connect to server!";
inline constexpr char kScoreUserAgent[] = "Mozilla/3.0 (compatible; Kartova)";

// What is sent about one finished game.
struct TScoreEntry {
  std::string PlayerName;
  int64_t Score = 0;
  std::string AddText;  // the player's free text from the options screen
  // The career's replay file, sent along so that the server can play it again and mark the score
  // checked; empty: the plain submission.
  std::string Replay;
};

// Percent-encodes everything except letters, digits and "-._~".
std::string UrlEncode(std::string_view text);

// The three addresses ("http://" + host + path + query). Empty without a configured host.
std::string VersionCheckUrl(const TScoreServerSettings& settings);
std::string SubmissionUrl(const TScoreServerSettings& settings, std::string_view encodedPayload);
// The same submission on the path that takes the replay as the body of a POST.
std::string ReplaySubmissionUrl(const TScoreServerSettings& settings, std::string_view encodedPayload);
std::string OnlineScoresUrl(const TScoreServerSettings& settings);

// The payload of one finished game.
protocol::TScorePayload ScorePayloadFor(const TScoreEntry& entry, char keyMarker,
                                        std::string_view serverToken);

// Connection settings of every request to the score server.
platform::HttpRequestOptions ScoreServerRequestOptions(const TScoreServerSettings& settings);

// Shows a score-server message in an information box (OK only) and waits for it to be closed.
void ShowServerMessage(const std::string& text);

// Opens the online score table in the web browser and does not wait for it. Without a configured
// host there is nothing to open: the failure message is shown instead and false returned.
bool ShowOnlineScores(const TScoreServerSettings& settings);

}  // namespace online
