#include "server/SqliteScoreStore.h"

#include <sqlite3.h>

namespace server {

namespace {

constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " tag TEXT NOT NULL,"
    " created_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_best ON scores (score DESC, id);"
    "CREATE TABLE IF NOT EXISTS tokens ("
    " token TEXT PRIMARY KEY,"
    " expires_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens (expires_at);";

// Indexed by TStatementId.
constexpr const char* kStatements[] = {
    "INSERT INTO tokens (token, expires_at) VALUES (?1, ?2)",
    "DELETE FROM tokens WHERE token = ?1 AND expires_at >= ?2",
    "INSERT INTO scores (name, score, tag, created_at) VALUES (?1, ?2, ?3, ?4)",
    "DELETE FROM tokens WHERE expires_at < ?1",
    "SELECT COUNT(*) FROM scores",
    "SELECT name, score, tag, created_at FROM scores ORDER BY score DESC, id LIMIT ?1 OFFSET ?2",
};

}  // namespace

// One use of a prepared statement: bind, step, and reset when done so that it can be used again.
class TSqliteScoreStore::TStep {
 public:
  TStep(const TSqliteScoreStore& store, TStatementId id) : store_(store), statement_(store.statements_[id]) {}
  ~TStep() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  TStep(const TStep&) = delete;
  TStep& operator=(const TStep&) = delete;

  TStep& Bind(int index, const std::string& text) {
    Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  TStep& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
    return *this;
  }
  // True while there is a row to read.
  bool Next() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) store_.Fail("step");
    return false;
  }
  void Run() {
    while (Next()) {
    }
  }
  int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                           : std::string();
  }

 private:
  void Check(int rc) const {
    if (rc != SQLITE_OK) store_.Fail("bind");
  }

  const TSqliteScoreStore& store_;
  sqlite3_stmt* statement_;
};

TSqliteScoreStore::TSqliteScoreStore(const std::string& path) {
  constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, kFlags, nullptr) != SQLITE_OK) {
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw TStoreError("cannot open " + path + ": " + message);
  }
  try {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Write-ahead log: readers never wait for the writer. NORMAL keeps every commit through a crash
    // of the server; only the last commits before a power cut can be lost.
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=NORMAL");
    Execute("BEGIN IMMEDIATE");
    Execute(kSchema);
    Execute("COMMIT");
    for (int i = 0; i < kStatementCount; ++i) {
      if (sqlite3_prepare_v3(db_, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) !=
          SQLITE_OK) {
        Fail("prepare");
      }
    }
  } catch (...) {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

TSqliteScoreStore::~TSqliteScoreStore() {
  for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
  // The last connection to close folds the log back into the file.
  sqlite3_close(db_);
}

void TSqliteScoreStore::Fail(const char* what) const {
  throw TStoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
}

void TSqliteScoreStore::Execute(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail("exec");
}

void TSqliteScoreStore::AddToken(const std::string& token, int64_t expiresAt) {
  std::lock_guard lock(mutex_);
  TStep(*this, kAddToken).Bind(1, token).Bind(2, expiresAt).Run();
}

bool TSqliteScoreStore::SubmitScore(const std::string& token, int64_t now, const TScoreRow& row) {
  std::lock_guard lock(mutex_);
  Execute("BEGIN IMMEDIATE");
  try {
    TStep(*this, kUseToken).Bind(1, token).Bind(2, now).Run();
    if (sqlite3_changes(db_) != 1) {
      Execute("ROLLBACK");
      return false;
    }
    TStep(*this, kAddScore)
        .Bind(1, row.Name)
        .Bind(2, row.Score)
        .Bind(3, row.Tag)
        .Bind(4, row.CreatedAt)
        .Run();
    Execute("COMMIT");
    return true;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void TSqliteScoreStore::RemoveExpiredTokens(int64_t now) {
  std::lock_guard lock(mutex_);
  TStep(*this, kRemoveExpired).Bind(1, now).Run();
}

int64_t TSqliteScoreStore::CountScores() {
  std::lock_guard lock(mutex_);
  TStep step(*this, kCount);
  return step.Next() ? step.Int(0) : 0;
}

std::vector<TScoreRow> TSqliteScoreStore::BestScores(int64_t offset, int64_t limit) {
  std::lock_guard lock(mutex_);
  std::vector<TScoreRow> rows;
  TStep step(*this, kBest);
  step.Bind(1, limit).Bind(2, offset);
  while (step.Next()) rows.push_back({step.Text(0), step.Int(1), step.Text(2), step.Int(3)});
  return rows;
}

}  // namespace server
