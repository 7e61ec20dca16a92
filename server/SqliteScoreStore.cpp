/*
 * Keeps scores, their replays, one-use tokens and refusals in an SQLite file through a single
 * connection. The constructor opens the file, brings its tables up to date and prepares the
 * statements once. After that, the methods that use the connection hold mutex_, borrow a prepared
 * statement through TStep, and read its rows or change count before another statement runs.
 * Changes that need more than one statement run between BEGIN IMMEDIATE and COMMIT, and are rolled
 * back when one of them throws. A failed bind or step in TStep, or a failed Execute, becomes a
 * TStoreError through Fail.
 */
#include "server/SqliteScoreStore.h"

#include <iterator>
#include <sqlite3.h>

namespace server {

namespace {

// Longest wait for a lock that another connection to the file holds, before the statement fails as
// busy.
constexpr int kBusyTimeoutMs = 5000;

// IF NOT EXISTS leaves a table from an older file as it is, so a new column here also needs a step
// in Migrate, and an index over it belongs in kIndexes, which runs afterwards.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " tag TEXT NOT NULL,"
    " created_at INTEGER NOT NULL,"
    " address TEXT NOT NULL DEFAULT '',"
    " hidden INTEGER NOT NULL DEFAULT 0,"
    " checked INTEGER NOT NULL DEFAULT 0);"
    // A career's replay, sent with its score, and how playing it again went.
    "CREATE TABLE IF NOT EXISTS replays ("
    " score_id INTEGER PRIMARY KEY,"
    " data BLOB NOT NULL,"
    " state TEXT NOT NULL DEFAULT 'pending',"
    " played_at INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS tokens ("
    " token TEXT PRIMARY KEY,"
    " expires_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens (expires_at);"
    "CREATE TABLE IF NOT EXISTS refused ("
    " kind TEXT NOT NULL,"
    " value TEXT NOT NULL,"
    " created_at INTEGER NOT NULL,"
    " PRIMARY KEY (kind, value));";

// The table's order over the shown rows only; it replaces the index of the first version, which
// covered hidden rows too.
constexpr const char* kIndexes =
    "DROP INDEX IF EXISTS scores_best;"
    "CREATE INDEX IF NOT EXISTS scores_shown ON scores (score DESC, id) WHERE hidden = 0;"
    "CREATE INDEX IF NOT EXISTS scores_checked ON scores (score DESC, id) WHERE hidden = 0 AND checked = 1;"
    "CREATE INDEX IF NOT EXISTS replays_pending ON replays (score_id) WHERE state = 'pending';";

// A token no version check can hand out (those are hex), written and taken back by the start's check.
constexpr const char* kWriteCheckToken = "write-check";

// Indexed by TStatementId.
constexpr const char* kStatements[] = {
    "INSERT INTO tokens (token, expires_at) VALUES (?1, ?2)",
    "DELETE FROM tokens WHERE token = ?1 AND expires_at >= ?2",
    "INSERT INTO scores (name, score, tag, created_at, address) VALUES (?1, ?2, ?3, ?4, ?5)",
    "DELETE FROM tokens WHERE rowid IN (SELECT rowid FROM tokens WHERE expires_at < ?1 LIMIT ?2)",
    "SELECT COUNT(*) FROM scores WHERE hidden = 0",
    "SELECT name, score, tag, created_at, checked FROM scores WHERE hidden = 0 ORDER BY score DESC, id "
    "LIMIT ?1 OFFSET ?2",
    "SELECT COUNT(*) FROM tokens",
    "SELECT id, name, score, tag, created_at, address, hidden, checked FROM scores ORDER BY id DESC LIMIT ?1",
    "UPDATE scores SET hidden = ?2 WHERE id = ?1",
    "DELETE FROM scores WHERE id = ?1",
    "INSERT OR IGNORE INTO refused (kind, value, created_at) VALUES (?1, ?2, ?3)",
    "DELETE FROM refused WHERE kind = ?1 AND value = ?2",
    "SELECT kind, value, created_at FROM refused ORDER BY kind, value",
    "SELECT COUNT(*) FROM scores WHERE hidden = 0 AND checked = 1",
    "SELECT name, score, tag, created_at, checked FROM scores WHERE hidden = 0 AND checked = 1 "
    "ORDER BY score DESC, id LIMIT ?1 OFFSET ?2",
    "INSERT INTO replays (score_id, data) VALUES (?1, ?2)",
    "SELECT r.score_id, s.score FROM replays r JOIN scores s ON s.id = r.score_id WHERE r.state = 'pending' "
    "ORDER BY r.score_id LIMIT ?1",
    "SELECT data FROM replays WHERE score_id = ?1",
    "UPDATE replays SET state = ?2, played_at = ?3 WHERE score_id = ?1",
    "UPDATE scores SET checked = ?2 WHERE id = ?1",
    "DELETE FROM replays WHERE score_id = ?1",
};

// What a server that cannot write its file needs.
std::string WriteAdvice(const std::string& path) {
  return "the server must be able to write " + path +
         " and create files beside it (its write-ahead log) in that folder";
}

}  // namespace

// One use of a prepared statement: bind, step, and reset when done so that it can be used again.
class TSqliteScoreStore::TStep {
 public:
  // Borrows the shared statement of this id, so two TSteps with the same id must not be alive at
  // once, and the caller must hold mutex_ for the whole life of the object.
  TStep(const TSqliteScoreStore& store, TStatementId id) : store_(store), statement_(store.statements_[id]) {}
  ~TStep() {
    // The result of the reset is ignored because Next has already reported a failed step. Clearing
    // the bindings keeps old values out of the next use.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  TStep(const TStep&) = delete;
  TStep& operator=(const TStep&) = delete;

  TStep& Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive this call.
    Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  TStep& BindBlob(int index, const std::string& bytes) {
    // An empty string is bound as a blob of length zero, not as NULL, because data() is not null;
    // the NOT NULL column accepts it.
    Check(sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    return *this;
  }
  TStep& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
    return *this;
  }
  // True while there is a row to read.
  bool Next() {
    // Stop calling after false: a further step would start the statement again from the beginning.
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
    // The text is fetched before its length, since fetching may convert the value and change the
    // byte count. Taking the length from SQLite also keeps text with a zero byte inside whole.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                           : std::string();
  }
  std::string Blob(int column) const {
    // SQLite gives a null pointer for a blob of length zero as well as for NULL; both come back as
    // an empty string.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return bytes != nullptr
               ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
               : std::string();
  }

 private:
  void Check(int rc) const {
    if (rc != SQLITE_OK) store_.Fail("bind");
  }

  const TSqliteScoreStore& store_;
  sqlite3_stmt* statement_;
};

TSqliteScoreStore::TSqliteScoreStore(const std::string& path) : path_(path) {
  // NOMUTEX turns off SQLite's own locking of the connection, so mutex_ is what keeps threads
  // apart. The constructor needs no lock because no other thread has the object yet.
  constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, kFlags, nullptr) != SQLITE_OK) {
    // A failed open usually still leaves a handle, which carries the message and has to be closed;
    // the message is copied first because closing frees it.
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
    Migrate();
    // Must follow Migrate: the partial indexes name hidden and checked, which an older scores
    // table gains only there.
    Execute(kIndexes);
    Execute("COMMIT");
    // This checks the count only. The order of kStatements must match TStatementId by hand, or a
    // method would run another one's SQL.
    static_assert(std::size(kStatements) == kStatementCount);
    for (int i = 0; i < kStatementCount; ++i) {
      if (sqlite3_prepare_v3(db_, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) !=
          SQLITE_OK) {
        Fail("prepare");
      }
    }
  } catch (const TStoreError& e) {
    // The destructor does not run when a constructor throws, so the cleanup is repeated here.
    // Entries not yet prepared are null, which sqlite3_finalize accepts; closing also rolls back a
    // transaction left open.
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
    db_ = nullptr;
    throw TStoreError("cannot use " + path + ": " + e.what() + "; " + WriteAdvice(path));
  }
}

TSqliteScoreStore::~TSqliteScoreStore() {
  // Statements go first: sqlite3_close refuses to close a connection that still has some.
  for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
  // The last connection to close folds the log back into the file.
  sqlite3_close(db_);
}

void TSqliteScoreStore::Fail(const char* what) const {
  // The message belongs to the connection and is replaced by later calls, so it is copied into the
  // exception before any reset or ROLLBACK.
  throw TStoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
}

void TSqliteScoreStore::Execute(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail("exec");
}

int64_t TSqliteScoreStore::Changes() {
  // Rows changed by the latest finished INSERT, UPDATE or DELETE on the connection; read it under
  // the same lock and before the next such statement.
  return sqlite3_changes(db_);
}

bool TSqliteScoreStore::HasColumn(const char* table, const char* column) {
  sqlite3_stmt* statement = nullptr;
  const std::string sql = std::string("PRAGMA table_info(") + table + ")";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) Fail("prepare");
  bool found = false;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    // Column 1 of table_info is the column's name.
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    if (name != nullptr && std::string(name) == column) found = true;
  }
  sqlite3_finalize(statement);
  return found;
}

// A file of the first version has no moderation columns: they are added, every row shown. One from
// before replays has no checked column: its rows were sent without one, so none is checked.
void TSqliteScoreStore::Migrate() {
  // On a new file kSchema has already made these columns and nothing is added. The defaults are
  // required, as SQLite refuses to add a NOT NULL column without one.
  if (!HasColumn("scores", "address"))
    Execute("ALTER TABLE scores ADD COLUMN address TEXT NOT NULL DEFAULT ''");
  if (!HasColumn("scores", "hidden"))
    Execute("ALTER TABLE scores ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0");
  if (!HasColumn("scores", "checked"))
    Execute("ALTER TABLE scores ADD COLUMN checked INTEGER NOT NULL DEFAULT 0");
}

void TSqliteScoreStore::CheckWritable() {
  std::lock_guard lock(mutex_);
  const std::string advice = WriteAdvice(path_);
  if (sqlite3_db_readonly(db_, "main") == 1)
    throw TStoreError("cannot write " + path_ + ": read-only; " + advice);
  try {
    Execute("BEGIN IMMEDIATE");
    // Adds a row and takes it back in one transaction, so a real commit is tried but no token
    // remains. Expiry 0 with time 0 passes the expires_at >= ?2 test, so the second statement does
    // delete it.
    TStep(*this, kAddToken).Bind(1, std::string(kWriteCheckToken)).Bind(2, int64_t{0}).Run();
    TStep(*this, kUseToken).Bind(1, std::string(kWriteCheckToken)).Bind(2, int64_t{0}).Run();
    Execute("COMMIT");
  } catch (const TStoreError& e) {
    // Called directly and not through Execute, because with a failed BEGIN there is nothing to
    // roll back and that error must not replace the first one.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw TStoreError("cannot write " + path_ + ": " + e.what() + "; " + advice);
  }
}

void TSqliteScoreStore::AddToken(const std::string& token, int64_t expiresAt) {
  std::lock_guard lock(mutex_);
  TStep(*this, kAddToken).Bind(1, token).Bind(2, expiresAt).Run();
}

bool TSqliteScoreStore::SubmitScore(const std::string& token, int64_t now, const TScoreRow& row) {
  return Submit(token, now, row, nullptr) != 0;
}

int64_t TSqliteScoreStore::SubmitReplayedScore(const std::string& token, int64_t now, const TScoreRow& row,
                                               const std::string& replay) {
  return Submit(token, now, row, &replay);
}

int64_t TSqliteScoreStore::Submit(const std::string& token, int64_t now, const TScoreRow& row,
                                  const std::string* replay) {
  std::lock_guard lock(mutex_);
  // Outside the try block: if it fails, no transaction is open.
  Execute("BEGIN IMMEDIATE");
  try {
    // Deleting the token is also the test of it: one row changed means it existed and had not
    // expired. A token expiring at 600 is good at 600 and refused at 601, and a second use finds
    // no row.
    TStep(*this, kUseToken).Bind(1, token).Bind(2, now).Run();
    if (sqlite3_changes(db_) != 1) {
      Execute("ROLLBACK");
      return 0;
    }
    TStep(*this, kAddScore)
        .Bind(1, row.Name)
        .Bind(2, row.Score)
        .Bind(3, row.Tag)
        .Bind(4, row.CreatedAt)
        .Bind(5, row.Address)
        .Run();
    // The replay is stored under the score's id. SQLite numbers rows from 1 here, which leaves 0
    // free to mean a refused token.
    const int64_t id = sqlite3_last_insert_rowid(db_);
    if (replay != nullptr) TStep(*this, kAddReplay).Bind(1, id).BindBlob(2, *replay).Run();
    Execute("COMMIT");
    return id;
  } catch (...) {
    // Rolling back also restores the token, so the same submission can be sent again after a store
    // error.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::vector<TPendingReplay> TSqliteScoreStore::PendingReplays(int64_t limit) {
  std::lock_guard lock(mutex_);
  std::vector<TPendingReplay> pending;
  // Declared after the lock, so it is destroyed first and the statement is reset while the mutex
  // is still held. The join leaves out a replay whose score is gone.
  TStep step(*this, kPendingReplays);
  step.Bind(1, limit);
  while (step.Next()) pending.push_back({step.Int(0), step.Int(1)});
  return pending;
}

std::string TSqliteScoreStore::Replay(int64_t id) {
  std::lock_guard lock(mutex_);
  TStep step(*this, kReplayData);
  step.Bind(1, id);
  // An unknown id and an empty replay look the same to the caller: an empty string.
  return step.Next() ? step.Blob(0) : std::string();
}

bool TSqliteScoreStore::SetReplayState(int64_t id, const std::string& state, int64_t now) {
  std::lock_guard lock(mutex_);
  Execute("BEGIN IMMEDIATE");
  try {
    TStep(*this, kSetReplayState).Bind(1, id).Bind(2, state).Bind(3, now).Run();
    // No replay under this id: the score's checked mark is left alone.
    if (sqlite3_changes(db_) != 1) {
      Execute("ROLLBACK");
      return false;
    }
    // Any state other than kReplayChecked clears the mark, so a replay judged again can also lose
    // it. Both tables change in one commit and cannot disagree.
    TStep(*this, kSetChecked).Bind(1, id).Bind(2, int64_t{state == kReplayChecked ? 1 : 0}).Run();
    Execute("COMMIT");
    return true;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

int64_t TSqliteScoreStore::RemoveExpiredTokens(int64_t now, int64_t limit) {
  std::lock_guard lock(mutex_);
  // The limit keeps each hold on the lock short. With 1200 expired tokens and a limit of 500,
  // successive calls return 500, 500 and 200.
  TStep(*this, kRemoveExpired).Bind(1, now).Bind(2, limit).Run();
  return Changes();
}

int64_t TSqliteScoreStore::CountScores(bool checkedOnly) {
  std::lock_guard lock(mutex_);
  TStep step(*this, checkedOnly ? kCountChecked : kCount);
  return step.Next() ? step.Int(0) : 0;
}

std::vector<TScoreRow> TSqliteScoreStore::BestScores(int64_t offset, int64_t limit, bool checkedOnly) {
  std::lock_guard lock(mutex_);
  std::vector<TScoreRow> rows;
  TStep step(*this, checkedOnly ? kBestChecked : kBest);
  // The SQL takes the limit first, unlike this method's parameters: with 25 rows a page, the third
  // page binds 25 and then 50. Equal scores are ordered by lower id.
  step.Bind(1, limit).Bind(2, offset);
  // The address is left empty here; only RecentEntries reads it.
  while (step.Next())
    rows.push_back({step.Text(0), step.Int(1), step.Text(2), step.Int(3), {}, step.Int(4) != 0});
  return rows;
}

TStoreHealth TSqliteScoreStore::Health() {
  std::lock_guard lock(mutex_);
  TStoreHealth health;
  {
    // Counts shown scores only, while the token count below includes expired ones not yet swept.
    TStep step(*this, kCount);
    if (step.Next()) health.Scores = step.Int(0);
  }
  TStep step(*this, kCountTokens);
  if (step.Next()) health.Tokens = step.Int(0);
  return health;
}

std::vector<TScoreEntry> TSqliteScoreStore::RecentEntries(int64_t limit) {
  std::lock_guard lock(mutex_);
  std::vector<TScoreEntry> entries;
  TStep step(*this, kRecent);
  step.Bind(1, limit);
  while (step.Next()) {
    // Hidden rows are included, newest id first. Column 7, checked, goes inside the row and column
    // 6, hidden, beside it, so the indexes are not in reading order.
    entries.push_back({step.Int(0),
                       {step.Text(1), step.Int(2), step.Text(3), step.Int(4), step.Text(5), step.Int(7) != 0},
                       step.Int(6) != 0});
  }
  return entries;
}

bool TSqliteScoreStore::SetHidden(int64_t id, bool hidden) {
  std::lock_guard lock(mutex_);
  TStep(*this, kSetHidden).Bind(1, id).Bind(2, int64_t{hidden ? 1 : 0}).Run();
  // SQLite counts matched rows even when the value stays the same, so hiding an already hidden
  // entry returns true; false means there is no such id.
  return Changes() == 1;
}

bool TSqliteScoreStore::DeleteEntry(int64_t id) {
  std::lock_guard lock(mutex_);
  Execute("BEGIN IMMEDIATE");
  try {
    TStep(*this, kDelete).Bind(1, id).Run();
    // Read now, since the next DELETE replaces the count.
    const bool deleted = Changes() == 1;
    // No foreign key removes the replay. Left behind, it could clash with a later score, because
    // SQLite may give the highest id out again once its row is deleted.
    TStep(*this, kDeleteReplay).Bind(1, id).Run();
    Execute("COMMIT");
    return deleted;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

bool TSqliteScoreStore::AddRefusal(const TRefusal& refusal) {
  std::lock_guard lock(mutex_);
  TStep(*this, kAddRefusal).Bind(1, refusal.Kind).Bind(2, refusal.Value).Bind(3, refusal.CreatedAt).Run();
  // False when the kind and value are already listed; the existing row keeps its first created_at.
  return Changes() == 1;
}

bool TSqliteScoreStore::RemoveRefusal(const std::string& kind, const std::string& value) {
  std::lock_guard lock(mutex_);
  TStep(*this, kRemoveRefusal).Bind(1, kind).Bind(2, value).Run();
  // False when no row has exactly this kind and value.
  return Changes() == 1;
}

std::vector<TRefusal> TSqliteScoreStore::Refusals() {
  std::lock_guard lock(mutex_);
  std::vector<TRefusal> refusals;
  TStep step(*this, kRefusals);
  while (step.Next()) refusals.push_back({step.Text(0), step.Text(1), step.Int(2)});
  return refusals;
}

}  // namespace server
