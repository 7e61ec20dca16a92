#pragma once
// Scores in one SQLite file in write-ahead-log mode. One connection, one request at a time: SQLite
// writes one transaction at a time anyway, and a mutex is cheaper than its lock retries.

#include <mutex>
#include <string>

#include "server/ScoreStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class TSqliteScoreStore : public TScoreStore {
 public:
  // Opens or creates the file and its tables.
  explicit TSqliteScoreStore(const std::string& path);
  ~TSqliteScoreStore() override;
  TSqliteScoreStore(const TSqliteScoreStore&) = delete;
  TSqliteScoreStore& operator=(const TSqliteScoreStore&) = delete;

  const char* Kind() const override { return "sqlite"; }
  void AddToken(const std::string& token, int64_t expiresAt) override;
  bool SubmitScore(const std::string& token, int64_t now, const TScoreRow& row) override;
  void RemoveExpiredTokens(int64_t now) override;
  int64_t CountScores() override;
  std::vector<TScoreRow> BestScores(int64_t offset, int64_t limit) override;

 private:
  class TStep;
  enum TStatementId : int { kAddToken, kUseToken, kAddScore, kRemoveExpired, kCount, kBest, kStatementCount };

  void Execute(const char* sql);
  [[noreturn]] void Fail(const char* what) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kStatementCount] = {};
  std::mutex mutex_;
};

}  // namespace server
