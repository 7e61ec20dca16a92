#pragma once
// Scores on a PostgreSQL server, for tables that outgrow one machine: several score servers can share
// one database, tokens included. A small pool of connections, one per request under way.

#include "server/ScoreStore.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace server {

class TPostgresScoreStore : public TScoreStore {
 public:
  // Connects once (so that a wrong address fails at start-up) and creates the tables if needed.
  TPostgresScoreStore(std::string address, int maxConnections);
  ~TPostgresScoreStore() override;
  TPostgresScoreStore(const TPostgresScoreStore&) = delete;
  TPostgresScoreStore& operator=(const TPostgresScoreStore&) = delete;

  const char* Kind() const override { return "postgresql"; }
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
  class TLease;
  // One connection of the pool; its type stays inside the source file.
  struct TConnection;

  // The row, and the replay when there is one; the entry's id, or 0 for a token that is not good.
  int64_t Submit(const std::string& token, int64_t now, const TScoreRow& row, const std::string* replay);
  std::unique_ptr<TConnection> Connect();
  std::unique_ptr<TConnection> Take();
  void Give(std::unique_ptr<TConnection> connection);
  void Forget();
  // One statement in a transaction of its own; returns the rows it changed.
  template <typename... Args>
  int64_t Change(const char* what, const char* statement, Args&&... args);

  const std::string address_;
  const int maxConnections_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<TConnection>> idle_;
  int open_ = 0;
};

}  // namespace server
