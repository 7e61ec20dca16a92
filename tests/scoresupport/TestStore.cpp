/*
 * Makes a throw-away database for a test, lets the test look into it directly, and removes it with
 * the object. The constructor fills database_ only on success, which is what Ready() tests;
 * otherwise problem_ holds the reason. folder_ and name_ record what was made, and the destructor
 * removes just what they name. Query and Run open a connection of their own for each call, so they
 * can work beside a running server.
 */
#include "tests/scoresupport/TestStore.h"

#include <atomic>
#include <cstdlib>
#include <pqxx/pqxx>
#include <sqlite3.h>
#include <unistd.h>

namespace test_support {

namespace {

// Together with the process id this keeps PostgreSQL names apart, both within one test program and
// between several running at once: 4711_0, 4711_1.
std::atomic<int> gCounter{0};

// The address with its database name replaced: "postgresql://host/old?x" -> "postgresql://host/new?x".
std::string WithDatabase(const std::string& address, const std::string& database) {
  const size_t scheme = address.find("://");
  if (scheme == std::string::npos) return {};
  const size_t slash = address.find('/', scheme + 3);
  const size_t query = address.find('?', scheme + 3);
  const size_t authorityEnd = std::min(slash, query);
  const std::string head =
      address.substr(0, authorityEnd == std::string::npos ? address.size() : authorityEnd);
  const std::string tail = query == std::string::npos ? "" : address.substr(query);
  return head + "/" + database + tail;
}

}  // namespace

const char* StoreName(TStoreKind kind) {
  return kind == TStoreKind::Sqlite ? "Sqlite" : "Postgres";
}

bool TTestStore::PostgresRequired() {
  const char* required = std::getenv(kRequirePostgresVariable);
  return required != nullptr && std::string(required) == "1";
}

TTestStore::TTestStore(TStoreKind kind) : kind_(kind) {
  const std::string unique = std::to_string(::getpid()) + "_" + std::to_string(gCounter++);
  if (kind == TStoreKind::Sqlite) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kartova-scores-XXXXXX").string();
    // mkdtemp writes the real name over the X's, so pattern holds the new folder's path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
      problem_ = "cannot make a temporary folder";
      return;
    }
    folder_ = pattern;
    // Only the path is set here; the file appears when the server or Run first opens it.
    database_ = (folder_ / "scores.sqlite").string();
    return;
  }
  const char* address = std::getenv(kPostgresVariable);
  if (address == nullptr || *address == '\0') {
    problem_ = std::string("no PostgreSQL for the tests: ") + kPostgresVariable +
               " is not set (scripts/test.sh starts a throw-away cluster and sets it)";
    return;
  }
  maintenance_ = address;
  name_ = "kartova_test_" + unique;
  try {
    pqxx::connection connection(maintenance_);
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence nontransaction.
    pqxx::nontransaction work(connection);
    work.exec("CREATE DATABASE " + work.quote_name(name_));
    database_ = WithDatabase(maintenance_, name_);
  } catch (const std::exception& e) {
    problem_ = std::string("PostgreSQL at ") + kPostgresVariable + " is not usable: " + e.what();
    // An empty name tells the destructor that there is nothing to drop.
    name_.clear();
  }
}

TTestStore::~TTestStore() {
  if (!folder_.empty()) {
    // The error_code form reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  if (!name_.empty()) {
    try {
      // A database cannot be dropped over a connection to itself, so this goes through the
      // maintenance address. FORCE ends sessions still open on it.
      pqxx::connection connection(maintenance_);
      pqxx::nontransaction work(connection);
      work.exec("DROP DATABASE IF EXISTS " + work.quote_name(name_) + " WITH (FORCE)");
    } catch (const std::exception&) {
      // A database left behind goes with the throw-away cluster.
    }
  }
}

// A failing statement throws on PostgreSQL but gives "" on SQLite, the same as no row or a NULL.
std::string TTestStore::Query(const std::string& sql) const {
  if (kind_ == TStoreKind::Postgres) {
    pqxx::connection connection(database_);
    pqxx::nontransaction work(connection);
    const pqxx::result result = work.exec(sql);
    if (result.empty() || result[0][0].is_null()) return {};
    return result[0][0].as<std::string>();
  }
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(database_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    // Waits up to 5 seconds for a lock held by another connection, such as the server's, before
    // giving up.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  // Also reached when opening failed, since SQLite may hand out a handle even then that has to be
  // closed.
  sqlite3_close(db);
  return value;
}

bool TTestStore::Run(const std::string& sql) const {
  if (kind_ == TStoreKind::Postgres) {
    try {
      pqxx::connection connection(database_);
      pqxx::nontransaction work(connection);
      work.exec(sql);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  sqlite3* db = nullptr;
  // Unlike Query, this passes SQLITE_OPEN_CREATE, so a test can lay down tables before the server
  // starts. sqlite3_exec stops at the first statement that fails.
  bool ok = sqlite3_open_v2(database_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace test_support
