#pragma once
// What the server answers to the game's three requests on /cgi/version.pl, apart from HTTP: the
// version check hands out a token, a submission is checked field by field and stored once, and the
// table is shown as a page or as JSON. Every refusal is a 4xx with a short reason.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "server/ServerOptions.h"

namespace server {

class TQuery;
class TScoreStore;

inline constexpr char kServerVersion[] = "1.0";

struct TReply {
  int Status = 200;
  std::string ContentType = "text/plain; charset=utf-8";
  std::string Body;
  // For the log: the request's kind ("version", "hs", "show") and, for a failure, what went wrong.
  // Never the payload, the token or the key.
  std::string Kind = "-";
  std::string Note;
};

class TScoreService {
 public:
  // Seconds since 1970 (UTC).
  using TClock = std::function<int64_t()>;

  TScoreService(const TServerOptions& options, TScoreStore& store, TClock clock);

  // The answer to a GET of the score path with this target ("/cgi/version.pl?..."). Store failures
  // become 503 "store unavailable".
  TReply Answer(std::string_view target);

 private:
  TReply Dispatch(const TQuery& query);
  TReply VersionCheck();
  TReply Submission(const TQuery& query);
  TReply ScoreTable(const TQuery& query);
  void RemoveExpiredTokensNowAndThen(int64_t now);

  const TServerOptions& options_;
  TScoreStore& store_;
  TClock clock_;
  std::atomic<int64_t> lastCleanup_{0};
};

// The whole reply for a refusal: status, the reason as the body, and the reason for the log.
TReply Refusal(int status, std::string reason);

}  // namespace server
