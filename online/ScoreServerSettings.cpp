/*
 * Checks and stores the host and key marker of the score server. Both setters validate first and
 * assign last, so a refused value leaves the earlier one in force. The environment pass goes
 * through these same setters and gathers their refusals into one text.
 */
#include "online/ScoreServerSettings.h"

#include "protocol/ScoreProtocol.h"

#include <cctype>
#include <cstdlib>

namespace online {

namespace {

constexpr size_t kMaxHostLength = 253 + 6;  // longest DNS name plus ":65535"
constexpr long kMaxPort = 65535;
// Five digits hold every valid port and keep the sum at 99999 or less, which fits a long of any
// size.
constexpr size_t kMaxPortDigits = 5;

bool IsHostNameChar(char c) {
  // The character functions are undefined for negative values, which a plain char may hold, hence
  // the unsigned cast.
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) != 0 || c == '.' || c == '-' || c == '_';
}

bool IsAddressChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isxdigit(u) != 0 || c == ':' || c == '.';
}

// "" or ":" followed by a port number 1..65535.
bool ValidPortSuffix(std::string_view suffix) {
  if (suffix.empty()) return true;
  if (suffix[0] != ':') return false;
  const std::string_view digits = suffix.substr(1);
  if (digits.empty() || digits.size() > kMaxPortDigits) return false;
  long port = 0;
  for (char c : digits) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    port = port * 10 + (c - '0');
  }
  // Leading zeros pass within the digit limit: ":00080" is port 80, while ":0" and ":65536" are
  // refused.
  return port >= 1 && port <= kMaxPort;
}

void AddReason(std::string* error, const std::string& reason) {
  if (error == nullptr) return;
  if (!error->empty()) *error += "; ";
  *error += reason;
}

}  // namespace

bool ValidScoreServerHost(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostLength) return false;
  if (host[0] == '[') {
    const size_t close = host.find(']');
    // A closing bracket at index 1 means "[]", an address with nothing in it.
    if (close == std::string_view::npos || close == 1) return false;
    for (char c : host.substr(1, close - 1)) {
      if (!IsAddressChar(c)) return false;
    }
    return ValidPortSuffix(host.substr(close + 1));
  }
  // An IPv6 address without brackets fails here: "::1" has an empty name, and "fe80::1" leaves
  // "::1" as its port.
  const size_t colon = host.find(':');
  const std::string_view name = host.substr(0, colon);
  if (name.empty() || name[0] == '-' || name[0] == '.') return false;
  for (char c : name) {
    if (!IsHostNameChar(c)) return false;
  }
  return colon == std::string_view::npos || ValidPortSuffix(host.substr(colon));
}

bool SetScoreServerHost(TScoreServerSettings& settings, std::string_view host) {
  if (!host.empty() && !ValidScoreServerHost(host)) return false;
  settings.ScoreServerHost = std::string(host);
  return true;
}

bool SetScoreKeyMarker(TScoreServerSettings& settings, std::string_view marker) {
  // One that cannot break the payload.
  if (!protocol::ValidKeyMarker(marker)) return false;
  settings.ScoreKeyMarker = marker[0];
  return true;
}

bool ApplyScoreServerEnvironment(TScoreServerSettings& settings, std::string* error) {
  bool ok = true;
  // A variable that is set but empty clears the host, whereas an unset one keeps it.
  if (const char* host = std::getenv(kScoreHostVariable)) {
    if (!SetScoreServerHost(settings, host)) {
      AddReason(error, std::string(kScoreHostVariable) + " is not a host name");
      ok = false;
    }
  }
  if (const char* key = std::getenv(kScoreKeyVariable)) {
    if (!SetScoreKeyMarker(settings, key)) {
      AddReason(error, std::string(kScoreKeyVariable) + " must be one printable character other than |");
      ok = false;
    }
  }
  return ok;
}

}  // namespace online
