#include "server/PostgresScoreStore.h"

#include <pqxx/pqxx>

namespace server {

namespace {

// Any fixed number: it keeps two servers starting at once from creating the tables side by side.
constexpr int64_t kSchemaLockId = 0x4b617274;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id BIGSERIAL PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " score BIGINT NOT NULL,"
    " tag TEXT NOT NULL,"
    " created_at BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_best ON scores (score DESC, id);"
    "CREATE TABLE IF NOT EXISTS tokens ("
    " token TEXT PRIMARY KEY,"
    " expires_at BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens (expires_at);";

struct TPrepared {
  const char* name;
  const char* sql;
};
constexpr TPrepared kStatements[] = {
    {"add_token", "INSERT INTO tokens (token, expires_at) VALUES ($1, $2)"},
    {"use_token", "DELETE FROM tokens WHERE token = $1 AND expires_at >= $2"},
    {"add_score", "INSERT INTO scores (name, score, tag, created_at) VALUES ($1, $2, $3, $4)"},
    {"remove_expired", "DELETE FROM tokens WHERE expires_at < $1"},
    {"count", "SELECT COUNT(*) FROM scores"},
    {"best", "SELECT name, score, tag, created_at FROM scores ORDER BY score DESC, id LIMIT $1 OFFSET $2"},
};

template <typename Work>
auto Guard(const char* what, Work&& work) {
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
  explicit TLease(TPostgresScoreStore& store) : store_(store), connection_(store.Take()) {}
  ~TLease() {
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

TPostgresScoreStore::TPostgresScoreStore(std::string address, int maxConnections)
    : address_(std::move(address)), maxConnections_(maxConnections < 1 ? 1 : maxConnections) {
  Guard("start", [&] {
    std::unique_ptr<TConnection> first = Connect();
    pqxx::work work(first->db);
    work.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLockId) + ")");
    work.exec(kSchema);
    work.commit();
    std::lock_guard lock(mutex_);
    ++open_;
    idle_.push_back(std::move(first));
  });
}

TPostgresScoreStore::~TPostgresScoreStore() = default;

std::unique_ptr<TPostgresScoreStore::TConnection> TPostgresScoreStore::Connect() {
  auto connection = std::make_unique<TConnection>(address_);
  for (const TPrepared& statement : kStatements) connection->db.prepare(statement.name, statement.sql);
  return connection;
}

std::unique_ptr<TPostgresScoreStore::TConnection> TPostgresScoreStore::Take() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [&] { return !idle_.empty() || open_ < maxConnections_; });
  if (!idle_.empty()) {
    std::unique_ptr<TConnection> connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
  }
  ++open_;
  lock.unlock();
  try {
    return Connect();
  } catch (...) {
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
  return Guard("submit", [&] {
    TLease connection(*this);
    pqxx::work work(*connection);
    // A second request with the same token waits here for the first one's row lock, then finds the
    // row gone and deletes nothing.
    if (work.exec_prepared("use_token", token, now).affected_rows() != 1) {
      work.abort();
      return false;
    }
    work.exec_prepared("add_score", row.Name, row.Score, row.Tag, row.CreatedAt);
    work.commit();
    return true;
  });
}

void TPostgresScoreStore::RemoveExpiredTokens(int64_t now) {
  Guard("remove tokens", [&] {
    TLease connection(*this);
    pqxx::work work(*connection);
    work.exec_prepared("remove_expired", now);
    work.commit();
  });
}

int64_t TPostgresScoreStore::CountScores() {
  return Guard("count", [&] {
    TLease connection(*this);
    pqxx::read_transaction work(*connection);
    return work.exec_prepared("count")[0][0].as<int64_t>();
  });
}

std::vector<TScoreRow> TPostgresScoreStore::BestScores(int64_t offset, int64_t limit) {
  return Guard("best", [&] {
    TLease connection(*this);
    pqxx::read_transaction work(*connection);
    std::vector<TScoreRow> rows;
    for (const auto& r : work.exec_prepared("best", limit, offset)) {
      rows.push_back(
          {r[0].as<std::string>(), r[1].as<int64_t>(), r[2].as<std::string>(), r[3].as<int64_t>()});
    }
    return rows;
  });
}

}  // namespace server
