#pragma once
// Where scores are sent. Not part of the settings files: the values come from the operator of the
// score server, through the environment or the command line, over built-in defaults.

#include <cstdint>
#include <string>
#include <string_view>

namespace online {

// Environment variables read by ApplyScoreServerEnvironment.
inline constexpr char kScoreHostVariable[] = "KARTOVA_SCORE_HOST";
inline constexpr char kScoreKeyVariable[] = "KARTOVA_SCORE_KEY";

struct TScoreServerSettings {
  // Host name or address, optionally with ":port" ("scores.example.org", "127.0.0.1:8080").
  // Empty: no server is configured and sending a score fails at once.
  std::string ScoreServerHost;
  // The one-character marker the server expects in the payload's "key" field.
  char ScoreKeyMarker = 'K';
  // Time-outs of each request: name lookup plus connection, and the whole request.
  int32_t ConnectTimeoutMs = 5000;
  int32_t TotalTimeoutMs = 15000;

  bool HostConfigured() const { return !ScoreServerHost.empty(); }
};

// True for a host that can stand between "http://" and the path and means nothing else there:
// letters, digits, ".", "-", "_", an optional ":port", or a bracketed IPv6 address.
bool ValidScoreServerHost(std::string_view host);

// Sets the host (an empty text clears it) when valid; false, with the settings unchanged, otherwise.
bool SetScoreServerHost(TScoreServerSettings& settings, std::string_view host);
// Sets the marker when valid; false, with the settings unchanged, otherwise.
bool SetScoreKeyMarker(TScoreServerSettings& settings, std::string_view marker);

// Applies KARTOVA_SCORE_HOST and KARTOVA_SCORE_KEY when they are set. An invalid value is ignored
// and described in error (several reasons are joined by "; "); returns false then.
bool ApplyScoreServerEnvironment(TScoreServerSettings& settings, std::string* error = nullptr);

}  // namespace online
