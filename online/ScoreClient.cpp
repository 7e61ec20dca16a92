#include "online/ScoreClient.h"

#include <cctype>

#include "engine/Application.h"
#include "engine/TextCodec.h"
#include "online/GoToLink.h"

namespace online {

namespace {

constexpr char kFieldSeparator = '|';
constexpr char kAcceptedPrefix[] = "OK";
// The token is the field of the fifth split step.
constexpr int kTokenField = 5;
constexpr size_t kPayloadBlock = 5;
constexpr char kPayloadFill = '0';
constexpr char kDefaultCaption[] = "Kartova";

std::string BaseUrl(const TScoreServerSettings& settings) {
  // A host that could change the address's meaning counts as no host at all.
  if (!settings.HostConfigured() || !ValidScoreServerHost(settings.ScoreServerHost)) return {};
  return std::string("http://") + settings.ScoreServerHost + kScoreServerPath + "?";
}

}  // namespace

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(c);
    } else {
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
  return base + "version&prg=" + UrlEncode(kScoreProgramId);
}

std::string SubmissionUrl(const TScoreServerSettings& settings, std::string_view encodedPayload) {
  const std::string base = BaseUrl(settings);
  if (base.empty()) return {};
  return base + "hs&prg=" + UrlEncode(kScoreProgramId) + "&inf=" + UrlEncode(encodedPayload);
}

std::string OnlineScoresUrl(const TScoreServerSettings& settings) {
  const std::string base = BaseUrl(settings);
  if (base.empty()) return {};
  return base + "prg=" + UrlEncode(kScoreProgramId) + "&show&type=0";
}

bool VersionAnswerAccepted(std::string_view answer) { return answer.substr(0, 2) == kAcceptedPrefix; }

std::string ServerTokenFromAnswer(std::string_view answer) {
  std::string_view rest = answer;
  std::string_view field;
  for (int step = 1; step <= kTokenField; ++step) {
    const size_t bar = rest.find(kFieldSeparator);
    if (bar == std::string_view::npos) {
      field = {};
    } else {
      field = rest.substr(0, bar);
      rest = rest.substr(bar + 1);
    }
  }
  return std::string(field);
}

std::string RemoveFieldSeparators(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != kFieldSeparator) out.push_back(c);
  }
  return out;
}

std::string BuildScorePayload(const TScoreEntry& entry, char keyMarker, std::string_view serverToken) {
  std::string payload = "type=0";
  payload += "|name=" + RemoveFieldSeparators(entry.PlayerName);
  payload += "|score=" + std::to_string(entry.Score);
  payload += "|key=";
  payload += keyMarker;
  // The token is cut at "|" by ServerTokenFromAnswer; removing them again keeps any caller honest.
  payload += "|p=" + RemoveFieldSeparators(serverToken);
  payload += "|add=" + RemoveFieldSeparators(entry.AddText);
  payload += "|z=";
  while (payload.size() % kPayloadBlock != 0) payload.push_back(kPayloadFill);
  return payload;
}

std::string EncodeScorePayload(const TScoreEntry& entry, char keyMarker, std::string_view serverToken) {
  return engine::EncodeText(BuildScorePayload(entry, keyMarker, serverToken));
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
  OpenWithShell(url);
  return true;
}

}  // namespace online
