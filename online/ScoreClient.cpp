/*
 * Builds the score server's addresses, payload and request options, and shows its messages and
 * score table to the player. Each address is a base with a checked host plus a query from the
 * protocol code. A refused host gives an empty base, which the address functions pass on as an
 * empty string, so callers must test for that before using the result. No request is sent from
 * here; the score table is handed to the desktop's opener.
 */
#include "online/ScoreClient.h"

#include "engine/Application.h"
#include "online/GoToLink.h"

#include <cctype>

namespace online {

namespace {

constexpr char kDefaultCaption[] = "Kartova";

std::string BaseUrl(const TScoreServerSettings& settings, const char* path = protocol::kScoreServerPath) {
  // A host that could change the address's meaning counts as no host at all.
  if (!settings.HostConfigured() || !ValidScoreServerHost(settings.ScoreServerHost)) return {};
  // The base already ends with the question mark, so only the bare query may follow.
  return std::string("http://") + settings.ScoreServerHost + path + "?";
}

}  // namespace

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // A plain char may be negative, which isalnum does not accept and which would give a negative
    // index into kHex.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(c);
    } else {
      // A plus sign (0x2B) becomes %2B, the high four bits giving the 2 and the low four the B.
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 0x0F]);
    }
  }
  return out;
}

std::string VersionCheckUrl(const TScoreServerSettings& settings) {
  const std::string base = BaseUrl(settings);
  if (base.empty()) return {};
  return base + protocol::VersionCheckQuery();
}

std::string SubmissionUrl(const TScoreServerSettings& settings, std::string_view encodedPayload) {
  const std::string base = BaseUrl(settings);
  if (base.empty()) return {};
  // The payload is escaped here, so it must come in unescaped: a second pass would turn each %
  // into %25.
  return base + protocol::SubmissionQuery(UrlEncode(encodedPayload));
}

std::string ReplaySubmissionUrl(const TScoreServerSettings& settings, std::string_view encodedPayload) {
  const std::string base = BaseUrl(settings, protocol::kReplaySubmissionPath);
  if (base.empty()) return {};
  return base + protocol::SubmissionQuery(UrlEncode(encodedPayload));
}

std::string OnlineScoresUrl(const TScoreServerSettings& settings) {
  const std::string base = BaseUrl(settings);
  if (base.empty()) return {};
  return base + protocol::ScoreTableQuery();
}

protocol::TScorePayload ScorePayloadFor(const TScoreEntry& entry, char keyMarker,
                                        std::string_view serverToken) {
  // The payload gets its own copy of the token, so the caller's view need not outlive the call.
  protocol::TScorePayload payload;
  payload.Name = entry.PlayerName;
  payload.Score = entry.Score;
  payload.Key = keyMarker;
  payload.Token = std::string(serverToken);
  payload.Add = entry.AddText;
  return payload;
}

platform::HttpRequestOptions ScoreServerRequestOptions(const TScoreServerSettings& settings) {
  platform::HttpRequestOptions options;
  options.connectTimeoutMs = settings.ConnectTimeoutMs;
  options.totalTimeoutMs = settings.TotalTimeoutMs;
  options.userAgent = kScoreUserAgent;
  options.headers = {"Accept: text/html, */*", "Content-Type: text/html"};
  return options;
}

void ShowServerMessage(const std::string& text) {
  std::string caption = kDefaultCaption;
  // The fixed caption serves while there is no application object or its title is empty.
  if (engine::Application != nullptr && !engine::Application->Title.empty()) {
    caption = engine::Application->Title;
  }
  engine::ShowMessage(text, caption, platform::MessageBoxKind::Ok);
}

bool ShowOnlineScores(const TScoreServerSettings& settings) {
  const std::string url = OnlineScoresUrl(settings);
  if (url.empty()) {
    ShowServerMessage(kServerFailureMessage);
    return false;
  }
  // The result is not passed on: true means that there was an address to open, not that the opener
  // started. OpenWithShell shows its own message when the backend cannot start it.
  OpenWithShell(url);
  return true;
}

}  // namespace online
