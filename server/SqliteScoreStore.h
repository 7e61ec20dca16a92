#pragma once
// Scores in one SQLite file in write-ahead-log mode. One connection, one request at a time: SQLite
// writes one transaction at a time anyway, and a mutex is cheaper than its lock retries.

#include "server/ScoreStore.h"

#include <mutex>
#include <string>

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
  void CheckWritable() override;
  void AddToken(const std::string& token, int64_t expiresAt) override;
  bool SubmitScore(const std::string& token, int64_t now, const TScoreRow& row) override;
  int64_t RemoveExpiredTokens(int64_t now, int64_t limit) override;
  int64_t SubmitReplayedScore(const std::string& token, int64_t now, const TScoreRow& row,
                              const std::string& replay) override;
  std::vector<TPendingReplay> PendingReplays(int64_t limit) override;
  std::string Replay(int64_t id) override;
  bool SetReplayState(int64_t id, const std::string& state, int64_t now) override;
  int64_t CountScores(bool checkedOnly) override;
  std::vector<TScoreRow> BestScores(int64_t offset, int64_t limit, bool checkedOnly) override;
  TStoreHealth Health() override;
  std::vector<TScoreEntry> RecentEntries(int64_t limit) override;
  bool SetHidden(int64_t id, bool hidden) override;
  bool DeleteEntry(int64_t id) override;
  bool AddRefusal(const TRefusal& refusal) override;
  bool RemoveRefusal(const std::string& kind, const std::string& value) override;
  std::vector<TRefusal> Refusals() override;

 private:
  class TStep;
  enum TStatementId : int {
    kAddToken,
    kUseToken,
    kAddScore,
    kRemoveExpired,
    kCount,
    kBest,
    kCountTokens,
    kRecent,
    kSetHidden,
    kDelete,
    kAddRefusal,
    kRemoveRefusal,
    kRefusals,
    kCountChecked,
    kBestChecked,
    kAddReplay,
    kPendingReplays,
    kReplayData,
    kSetReplayState,
    kSetChecked,
    kDeleteReplay,
    kStatementCount
  };

  // The row, and the replay when there is one; the entry's id, or 0 for a token that is not good.
  int64_t Submit(const std::string& token, int64_t now, const TScoreRow& row, const std::string* replay);
  void Execute(const char* sql);
  void Migrate();
  bool HasColumn(const char* table, const char* column);
  // Runs one changing statement; returns the rows it changed.
  int64_t Changes();
  [[noreturn]] void Fail(const char* what) const;

  const std::string path_;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kStatementCount] = {};
  std::mutex mutex_;
};

}  // namespace server
