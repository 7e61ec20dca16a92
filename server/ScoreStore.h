#pragma once
// Where scores and the version checks' tokens are kept. Every call is one transaction; a store may be
// used from many threads at once. Failures throw TStoreError.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

class TStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One accepted game. Texts are UTF-8; times are seconds since 1970 (UTC).
struct TScoreRow {
  std::string Name;
  int64_t Score = 0;
  std::string Tag;  // the player's free text
  int64_t CreatedAt = 0;
};

class TScoreStore {
 public:
  virtual ~TScoreStore() = default;

  // "sqlite" or "postgresql", for the log.
  virtual const char* Kind() const = 0;
  // Keeps a fresh token until expiresAt.
  virtual void AddToken(const std::string& token, int64_t expiresAt) = 0;
  // Uses the token and stores the row, both or neither. False, with nothing stored, when the token is
  // unknown, already used or expired at now: a token is good for exactly one row, even when two
  // requests bring it at the same moment.
  virtual bool SubmitScore(const std::string& token, int64_t now, const TScoreRow& row) = 0;
  // Forgets tokens that expired before now.
  virtual void RemoveExpiredTokens(int64_t now) = 0;
  virtual int64_t CountScores() = 0;
  // Best first (higher score, then the earlier entry), from the offset-th row on.
  virtual std::vector<TScoreRow> BestScores(int64_t offset, int64_t limit) = 0;
};

// Opens (and on first use creates) the store that database names: an SQLite file, or a PostgreSQL
// server for a "postgresql://" address with up to connections open at once.
std::unique_ptr<TScoreStore> OpenScoreStore(const std::string& database, int connections);

}  // namespace server
