#pragma once
// What the server answers to the game's three requests on /cgi/version.pl, apart from HTTP: the
// version check hands out a token, a submission is checked field by field and stored once, and the
// table is shown as a page or as JSON. Every refusal is a 4xx with a short reason.

#include "server/ServerOptions.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

  // The answer to a GET of the score path with this target ("/cgi/version.pl?...") from the client at
  // this address. A HEAD (readOnly) gets the table but neither a token nor a stored score. Store
  // failures become 503 "store unavailable".
  TReply Answer(std::string_view target, const std::string& client = {}, bool readOnly = false);
  // The answer to a POST of a submission with its career's replay as the body
  // ("/cgi/replay.pl?hs&prg=Kartova&inf=..."): checked as a plain submission, then stored with the
  // replay, pending. storedId is the entry's id when it was stored.
  TReply AnswerReplay(std::string_view target, const std::string& replay, const std::string& client,
                      int64_t& storedId);
  // GET /healthz: 200 with the store's state, or 503 and what is wrong.
  TReply Health();
  // Sweeps expired tokens out in batches of options' SweepBatch, each its own transaction, until none
  // are left or stop says so. Returns how many went.
  int64_t SweepExpiredTokens(const std::function<bool()>& stop);

  TClock& Clock() { return clock_; }

 private:
  TReply Dispatch(const TQuery& query, const std::string& client, bool readOnly);
  TReply VersionCheck();
  // replay null: a plain submission.
  TReply Submission(const TQuery& query, const std::string& client, const std::string* replay = nullptr,
                    int64_t* storedId = nullptr);
  TReply ScoreTable(const TQuery& query);
  // Why the operator refuses this player's scores, or "".
  std::string RefusedBecause(const std::string& nameCp1251, const std::string& client);

  const TServerOptions& options_;
  TScoreStore& store_;
  TClock clock_;
};

// The whole reply for a refusal: status, the reason as the body, and the reason for the log.
TReply Refusal(int status, std::string reason);

// A player's name as refusals compare it: code page 1251, spaces around it dropped, Latin and Cyrillic
// letters in lower case.
std::string FoldedName(std::string_view cp1251);

// Where a request for the bare host ("/", "/?format=json") is sent: the score table, with the page
// and format it asked for.
std::string TableLocation(std::string_view target);

}  // namespace server
