#pragma once
// The score server's protocol: its three addresses, the version check's answer, and the payload that
// carries a score. Every request is a GET of one path on the configured host.

#include <cstdint>
#include <string>
#include <string_view>

#include "online/ScoreServerSettings.h"
#include "platform/HttpClient.h"

namespace online {

inline constexpr char kScoreServerPath[] = "/cgi/version.pl";
// The game's name on the server.
inline constexpr char kScoreProgramId[] = "Kartova";
// Shown for every failure of the version check, and when no server is configured.
inline constexpr char kServerFailureMessage[] = "Can't connect to server!";
inline constexpr char kScoreUserAgent[] = "Mozilla/3.0 (compatible; Kartova)";

// What is sent about one finished game.
struct TScoreEntry {
  std::string PlayerName;
  int64_t Score = 0;
  std::string AddText;  // the player's free text from the options screen
};

// Percent-encodes everything except letters, digits and "-._~".
std::string UrlEncode(std::string_view text);

// The three addresses ("http://" + host + path + query). Empty without a configured host.
std::string VersionCheckUrl(const TScoreServerSettings& settings);
std::string SubmissionUrl(const TScoreServerSettings& settings, std::string_view encodedPayload);
std::string OnlineScoresUrl(const TScoreServerSettings& settings);

// The version check passed: the answer's first two characters are "OK" (case matters).
bool VersionAnswerAccepted(std::string_view answer);
// The token the submission echoes: the fifth "|"-separated field, counting the one that starts with
// "OK" as the first. A step that finds no "|" gives an empty field and leaves the rest as it was, so
// "OK|a|b|c|d|e" gives "d" while "OK|a|b|c|d" and "OKAY" give "".
std::string ServerTokenFromAnswer(std::string_view answer);

// The player's texts with every "|" removed, so that they cannot add fields of their own.
std::string RemoveFieldSeparators(std::string_view text);
// "type=0|name=..|score=..|key=..|p=..|add=..|z=" and "0"s up to a multiple of 5 characters.
std::string BuildScorePayload(const TScoreEntry& entry, char keyMarker, std::string_view serverToken);
// The payload in the settings files' symbols (8 symbols for every 5 characters).
std::string EncodeScorePayload(const TScoreEntry& entry, char keyMarker, std::string_view serverToken);

// Connection settings of every request to the score server.
platform::HttpRequestOptions ScoreServerRequestOptions(const TScoreServerSettings& settings);

// Shows a score-server message in an information box (OK only) and waits for it to be closed.
void ShowServerMessage(const std::string& text);

// Opens the online score table in the web browser and does not wait for it. Without a configured
// host there is nothing to open: the failure message is shown instead and false returned.
bool ShowOnlineScores(const TScoreServerSettings& settings);

}  // namespace online
