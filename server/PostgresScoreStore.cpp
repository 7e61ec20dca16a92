/*
 * Stores scores, replays, tokens and refusals in PostgreSQL through a bounded pool of connections.
 * A data method runs inside Guard, which turns failures into TStoreError, takes a TLease on a
 * connection, opens one transaction on it and runs statements from kStatements by name. The lease
 * is declared before the transaction, so an unfinished transaction is rolled back before its
 * connection returns to the pool. The mutex covers idle_ and open_ but is not held while a query
 * runs or a connection opens. No method takes a second lease while holding one: with a pool of one
 * it would wait for itself forever.
 */
#include "server/PostgresScoreStore.h"

#include <pqxx/pqxx>

namespace server {

namespace {

// Any fixed number: it keeps two servers starting at once from creating the tables side by side.
constexpr int64_t kSchemaLockId = 0x4b617274;

// Run at every start, so each statement must be harmless when repeated. The order matters too: a
// column has to exist before an index names it, and scores before replays refers to it. The
// partial indexes carry the same conditions as the queries they serve; a query whose WHERE no
// longer implies the condition cannot use the index.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id BIGSERIAL PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " score BIGINT NOT NULL,"
    " tag TEXT NOT NULL,"
    " created_at BIGINT NOT NULL);"
    // A database of the first version has no moderation columns: they are added, every row shown.
    "ALTER TABLE scores ADD COLUMN IF NOT EXISTS address TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE scores ADD COLUMN IF NOT EXISTS hidden BOOLEAN NOT NULL DEFAULT FALSE;"
    // The table's order over the shown rows only, in place of the first version's index over all.
    "DROP INDEX IF EXISTS scores_best;"
    "CREATE INDEX IF NOT EXISTS scores_shown ON scores (score DESC, id) WHERE NOT hidden;"
    // One from before replays: its rows were sent without one, so none is checked.
    "ALTER TABLE scores ADD COLUMN IF NOT EXISTS checked BOOLEAN NOT NULL DEFAULT FALSE;"
    "CREATE INDEX IF NOT EXISTS scores_checked ON scores (score DESC, id) WHERE checked AND NOT hidden;"
    // A career's replay, sent with its score, and how playing it again went.
    "CREATE TABLE IF NOT EXISTS replays ("
    " score_id BIGINT PRIMARY KEY REFERENCES scores (id) ON DELETE CASCADE,"
    " data BYTEA NOT NULL,"
    " state TEXT NOT NULL DEFAULT 'pending',"
    " played_at BIGINT NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS replays_pending ON replays (score_id) WHERE state = 'pending';"
    "CREATE TABLE IF NOT EXISTS tokens ("
    " token TEXT PRIMARY KEY,"
    " expires_at BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens (expires_at);"
    "CREATE TABLE IF NOT EXISTS refused ("
    " kind TEXT NOT NULL,"
    " value TEXT NOT NULL,"
    " created_at BIGINT NOT NULL,"
    " PRIMARY KEY (kind, value));";

// A token no version check can hand out (those are hex), written and taken back by the start's check.
constexpr const char* kWriteCheckToken = "write-check";

// A statement's name and its text; callers pass the name and the values for $1, $2 and so on in
// that order.
struct TPrepared {
  const char* name;
  const char* sql;
};
// The two token conditions complement each other: with expires_at 1000, use_token accepts a now of
// 1000 and refuses 1001, and remove_expired deletes it only from 1001 on. Equal scores are ordered
// by id, so the earlier entry ranks first and pages keep a stable order. Only "recent" lists
// hidden rows; both counts and both best lists leave them out, so a count matches the list it
// belongs to.
constexpr TPrepared kStatements[] = {
    {"add_token", "INSERT INTO tokens (token, expires_at) VALUES ($1, $2)"},
    {"use_token", "DELETE FROM tokens WHERE token = $1 AND expires_at >= $2"},
    {"add_score",
     "INSERT INTO scores (name, score, tag, created_at, address) VALUES ($1, $2, $3, $4, $5) RETURNING id"},
    {"remove_expired",
     "DELETE FROM tokens WHERE token IN (SELECT token FROM tokens WHERE expires_at < $1 LIMIT $2)"},
    {"count", "SELECT COUNT(*) FROM scores WHERE NOT hidden"},
    {"best",
     "SELECT name, score, tag, created_at, checked FROM scores WHERE NOT hidden ORDER BY score DESC, id "
     "LIMIT $1 OFFSET $2"},
    {"count_checked", "SELECT COUNT(*) FROM scores WHERE checked AND NOT hidden"},
    {"best_checked",
     "SELECT name, score, tag, created_at, checked FROM scores WHERE checked AND NOT hidden "
     "ORDER BY score DESC, id LIMIT $1 OFFSET $2"},
    {"add_replay", "INSERT INTO replays (score_id, data) VALUES ($1, $2)"},
    {"pending_replays",
     "SELECT r.score_id, s.score FROM replays r JOIN scores s ON s.id = r.score_id WHERE r.state = 'pending' "
     "ORDER BY r.score_id LIMIT $1"},
    {"replay", "SELECT data FROM replays WHERE score_id = $1"},
    {"set_replay_state", "UPDATE replays SET state = $2, played_at = $3 WHERE score_id = $1"},
    {"set_checked", "UPDATE scores SET checked = $2 WHERE id = $1"},
    {"count_tokens", "SELECT COUNT(*) FROM tokens"},
    {"recent",
     "SELECT id, name, score, tag, created_at, address, hidden, checked FROM scores ORDER BY id DESC LIMIT "
     "$1"},
    {"set_hidden", "UPDATE scores SET hidden = $2 WHERE id = $1"},
    {"delete", "DELETE FROM scores WHERE id = $1"},
    {"add_refusal",
     "INSERT INTO refused (kind, value, created_at) VALUES ($1, $2, $3) ON CONFLICT (kind, value) DO "
     "NOTHING"},
    {"remove_refusal", "DELETE FROM refused WHERE kind = $1 AND value = $2"},
    {"refusals", "SELECT kind, value, created_at FROM refused ORDER BY kind, value"},
};

// Bytes as BYTEA's text form (a backslash, "x", two hex digits a byte), which a text parameter can carry.
std::string ByteaText(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "\\x";
  text.reserve(2 + 2 * bytes.size());
  for (const char c : bytes) {
    // Without the cast a byte from 0x80 up could be a negative char, and the shift would give a
    // negative index into kHex. The byte 0xF0 gives 15 and 0, so "f0".
    const auto u = static_cast<unsigned char>(c);
    text.push_back(kHex[u >> 4]);
    text.push_back(kHex[u & 0x0F]);
  }
  return text;
}

template <typename Work>
auto Guard(const char* what, Work&& work) {
  // The work's own locals, lease and transaction included, are already unwound when a handler here
  // runs. A TStoreError passes through unchanged, so nested use does not prefix a message twice.
  try {
    return work();
  } catch (const TStoreError&) {
    throw;
  } catch (const std::exception& e) {
    throw TStoreError(std::string("postgresql ") + what + ": " + e.what());
  }
}

}  // namespace

// Held as the concrete connection type: the library's connection base class has no virtual
// destructor, so deleting through it would skip closing the connection.
struct TPostgresScoreStore::TConnection {
  explicit TConnection(const std::string& address) : db(address) {}
  pqxx::connection db;
};

// A connection taken from the pool for one transaction. A connection that broke is not given back.
class TPostgresScoreStore::TLease {
 public:
  // If Take() throws, this object was never built and its destructor does not run; that is why
  // Take() gives its slot back itself.
  explicit TLease(TPostgresScoreStore& store) : store_(store), connection_(store.Take()) {}
  ~TLease() {
    // Either branch settles the slot counted in open_: Give keeps the connection for the next
    // caller, Forget frees the slot so that a new connection can replace a broken one.
    if (connection_ != nullptr && connection_->db.is_open()) {
      store_.Give(std::move(connection_));
    } else {
      store_.Forget();
    }
  }
  TLease(const TLease&) = delete;
  TLease& operator=(const TLease&) = delete;

  pqxx::connection& operator*() { return connection_->db; }

 private:
  TPostgresScoreStore& store_;
  std::unique_ptr<TConnection> connection_;
};

// A maximum below 1 is raised to 1, as otherwise Take() could wait for a slot that never comes.
// The first connection creates the schema and then becomes the pool's first idle one.
TPostgresScoreStore::TPostgresScoreStore(std::string address, int maxConnections)
    : address_(std::move(address)), maxConnections_(maxConnections < 1 ? 1 : maxConnections) {
  try {
    Guard("start", [&] {
      std::unique_ptr<TConnection> first = Connect();
      pqxx::work work(first->db);
      // This lock belongs to the transaction and is released by its commit or rollback. A second
      // server waits here, then finds the tables in place and its IF NOT EXISTS statements do
      // nothing.
      work.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLockId) + ")");
      work.exec(kSchema);
      work.commit();
      std::lock_guard lock(mutex_);
      ++open_;
      // Only the pointer moves, the connection stays where it is, so the transaction, destroyed
      // after this line, still refers to a living one.
      idle_.push_back(std::move(first));
    });
  } catch (const TStoreError& e) {
    // The address is not repeated: it may hold a password.
    throw TStoreError(
        std::string("cannot use the database: ") + e.what() +
        "; the server's database user must be able to connect, create its tables and write them");
  }
}

// Defined here, where TConnection is complete: the header only declares it, and the pool's
// unique_ptrs need the full type to delete it.
TPostgresScoreStore::~TPostgresScoreStore() = default;

// Prepared statements belong to one database session, so each new connection has to be given the
// whole list before exec_prepared can use a name on it.
std::unique_ptr<TPostgresScoreStore::TConnection> TPostgresScoreStore::Connect() {
  auto connection = std::make_unique<TConnection>(address_);
  for (const TPrepared& statement : kStatements) connection->db.prepare(statement.name, statement.sql);
  return connection;
}

std::unique_ptr<TPostgresScoreStore::TConnection> TPostgresScoreStore::Take() {
  std::unique_lock lock(mutex_);
  // Waits while every allowed connection is in use. open_ counts idle ones, leased ones and those
  // still being opened.
  returned_.wait(lock, [&] { return !idle_.empty() || open_ < maxConnections_; });
  if (!idle_.empty()) {
    std::unique_ptr<TConnection> connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
  }
  // The slot is claimed before the lock is released, so threads connecting at the same time cannot
  // exceed the maximum, and a slow connect does not hold up the others.
  ++open_;
  lock.unlock();
  try {
    return Connect();
  } catch (...) {
    // The claimed slot goes back and a waiter is woken; otherwise each failed connect would shrink
    // the pool for good.
    Forget();
    throw;
  }
}

void TPostgresScoreStore::Give(std::unique_ptr<TConnection> connection) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }
  returned_.notify_one();
}

void TPostgresScoreStore::Forget() {
  {
    std::lock_guard lock(mutex_);
    --open_;
  }
  // A waiter can go on although no connection came back: the lower open_ lets it open its own.
  returned_.notify_one();
}

void TPostgresScoreStore::AddToken(const std::string& token, int64_t expiresAt) {
  Guard("add token", [&] {
    TLease connection(*this);
    pqxx::work work(*connection);
    work.exec_prepared("add_token", token, expiresAt);
    work.commit();
  });
}

bool TPostgresScoreStore::SubmitScore(const std::string& token, int64_t now, const TScoreRow& row) {
  return Submit(token, now, row, nullptr) != 0;
}

int64_t TPostgresScoreStore::SubmitReplayedScore(const std::string& token, int64_t now, const TScoreRow& row,
                                                 const std::string& replay) {
  return Submit(token, now, row, &replay);
}

int64_t TPostgresScoreStore::Submit(const std::string& token, int64_t now, const TScoreRow& row,
                                    const std::string* replay) {
  // The return type is spelled out because the plain 0 and the int64_t id would not deduce to one
  // type.
  return Guard("submit", [&]() -> int64_t {
    TLease connection(*this);
    pqxx::work work(*connection);
    // A second request with the same token waits here for the first one's row lock, then finds the
    // row gone and deletes nothing.
    if (work.exec_prepared("use_token", token, now).affected_rows() != 1) {
      work.abort();
      return 0;
    }
    const int64_t id =
        work.exec_prepared("add_score", row.Name, row.Score, row.Tag, row.CreatedAt, row.Address)[0][0]
            .as<int64_t>();
    // Token, score and replay share one transaction: if an insert fails, the rollback also
    // restores the token.
    if (replay != nullptr) work.exec_prepared("add_replay", id, ByteaText(*replay));
    work.commit();
    return id;
  });
}

std::vector<TPendingReplay> TPostgresScoreStore::PendingReplays(int64_t limit) {
  return Guard("pending replays", [&] {
    TLease connection(*this);
    pqxx::read_transaction work(*connection);
    std::vector<TPendingReplay> pending;
    for (const auto& r : work.exec_prepared("pending_replays", limit))
      pending.push_back({r[0].as<int64_t>(), r[1].as<int64_t>()});
    return pending;
  });
}

std::string TPostgresScoreStore::Replay(int64_t id) {
  return Guard("replay", [&] {
    TLease connection(*this);
    pqxx::read_transaction work(*connection);
    const pqxx::result result = work.exec_prepared("replay", id);
    // An entry without a replay gives an empty string, not an error.
    if (result.empty()) return std::string();
    const pqxx::binarystring bytes(result[0][0]);
    return bytes.str();
  });
}

bool TPostgresScoreStore::SetReplayState(int64_t id, const std::string& state, int64_t now) {
  return Guard("replay state", [&] {
    TLease connection(*this);
    pqxx::work work(*connection);
    // No row changed means no replay for this id, and the score's checked mark is left alone.
    if (work.exec_prepared("set_replay_state", id, state, now).affected_rows() != 1) {
      work.abort();
      return false;
    }
    // Written for every state, so a replay that moves from checked to another state also takes its
    // score off the checked list. The shared commit keeps the two tables in step.
    work.exec_prepared("set_checked", id, state == kReplayChecked);
    work.commit();
    return true;
  });
}

template <typename... Args>
int64_t TPostgresScoreStore::Change(const char* what, const char* statement, Args&&... args) {
  // The count is of rows the statement touched; no match is a normal 0, and only a failure throws.
  return Guard(what, [&] {
    TLease connection(*this);
    pqxx::work work(*connection);
    const int64_t changed = work.exec_prepared(statement, std::forward<Args>(args)...).affected_rows();
    work.commit();
    return changed;
  });
}

void TPostgresScoreStore::CheckWritable() {
  try {
    Guard("write check", [&] {
      TLease connection(*this);
      pqxx::work work(*connection);
      // The expiry 0 and the time 0 satisfy expires_at >= 0, so the next statement deletes this
      // row and the commit leaves nothing behind. A second server checking at the same moment
      // waits on the token's primary key until this transaction ends, then inserts its own.
      work.exec_prepared("add_token", std::string(kWriteCheckToken), int64_t{0});
      work.exec_prepared("use_token", std::string(kWriteCheckToken), int64_t{0});
      work.commit();
    });
  } catch (const TStoreError& e) {
    throw TStoreError(std::string("cannot write the database: ") + e.what() +
                      "; the server's database user must be able to insert into and delete from its tables");
  }
}

int64_t TPostgresScoreStore::RemoveExpiredTokens(int64_t now, int64_t limit) {
  // At most limit rows go in one transaction; a result equal to limit may mean that more are left.
  return Change("remove tokens", "remove_expired", now, limit);
}

int64_t TPostgresScoreStore::CountScores(bool checkedOnly) {
  return Guard("count", [&] {
    TLease connection(*this);
    pqxx::read_transaction work(*connection);
    return work.exec_prepared(checkedOnly ? "count_checked" : "count")[0][0].as<int64_t>();
  });
}

std::vector<TScoreRow> TPostgresScoreStore::BestScores(int64_t offset, int64_t limit, bool checkedOnly) {
  return Guard("best", [&] {
    TLease connection(*this);
    pqxx::read_transaction work(*connection);
    std::vector<TScoreRow> rows;
    // The statement takes the limit as $1 and the offset as $2, the reverse of this method's
    // parameters.
    for (const auto& r : work.exec_prepared(checkedOnly ? "best_checked" : "best", limit, offset)) {
      rows.push_back({r[0].as<std::string>(),
                      r[1].as<int64_t>(),
                      r[2].as<std::string>(),
                      r[3].as<int64_t>(),
                      {},
                      r[4].as<bool>()});
    }
    return rows;
  });
}

TStoreHealth TPostgresScoreStore::Health() {
  return Guard("health", [&] {
    TLease connection(*this);
    pqxx::read_transaction work(*connection);
    TStoreHealth health;
    // Hidden entries are not in this number, but expired tokens not yet removed are in the next
    // one.
    health.Scores = work.exec_prepared("count")[0][0].as<int64_t>();
    health.Tokens = work.exec_prepared("count_tokens")[0][0].as<int64_t>();
    return health;
  });
}

std::vector<TScoreEntry> TPostgresScoreStore::RecentEntries(int64_t limit) {
  return Guard("recent", [&] {
    TLease connection(*this);
    pqxx::read_transaction work(*connection);
    std::vector<TScoreEntry> entries;
    for (const auto& r : work.exec_prepared("recent", limit)) {
      // The row's checked flag is column 7 and the entry's hidden flag column 6, so the indexes do
      // not run in order here.
      entries.push_back({r[0].as<int64_t>(),
                         {r[1].as<std::string>(), r[2].as<int64_t>(), r[3].as<std::string>(),
                          r[4].as<int64_t>(), r[5].as<std::string>(), r[7].as<bool>()},
                         r[6].as<bool>()});
    }
    return entries;
  });
}

bool TPostgresScoreStore::SetHidden(int64_t id, bool hidden) {
  // PostgreSQL counts a matched row even when its value stays the same, so hiding a hidden entry
  // again still gives true; false means no such id.
  return Change("hide", "set_hidden", id, hidden) == 1;
}

bool TPostgresScoreStore::DeleteEntry(int64_t id) {
  // The entry's replay goes with it through ON DELETE CASCADE and is not part of the count.
  return Change("delete", "delete", id) == 1;
}

bool TPostgresScoreStore::AddRefusal(const TRefusal& refusal) {
  // A pair already refused conflicts, changes 0 rows and gives false; its first created_at stays.
  return Change("refuse", "add_refusal", refusal.Kind, refusal.Value, refusal.CreatedAt) == 1;
}

bool TPostgresScoreStore::RemoveRefusal(const std::string& kind, const std::string& value) {
  return Change("allow", "remove_refusal", kind, value) == 1;
}

std::vector<TRefusal> TPostgresScoreStore::Refusals() {
  return Guard("refusals", [&] {
    TLease connection(*this);
    pqxx::read_transaction work(*connection);
    std::vector<TRefusal> refusals;
    for (const auto& r : work.exec_prepared("refusals")) {
      refusals.push_back({r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<int64_t>()});
    }
    return refusals;
  });
}

}  // namespace server
