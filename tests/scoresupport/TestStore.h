#pragma once
// A fresh, empty score database for one test: an SQLite file in a new temporary folder, or a new
// database on the PostgreSQL cluster that KARTOVA_TEST_POSTGRES names (a libpq address of a database
// the tests may create databases from, such as "postgresql:///postgres?host=/tmp/pg"). Both are
// removed again at the end.
//
// Without KARTOVA_TEST_POSTGRES the PostgreSQL cases skip, saying why; with KARTOVA_REQUIRE_POSTGRES=1
// (set by CI) they fail instead.

#include <filesystem>
#include <ostream>
#include <string>

namespace test_support {

enum class TStoreKind { Sqlite, Postgres };

inline constexpr char kPostgresVariable[] = "KARTOVA_TEST_POSTGRES";
inline constexpr char kRequirePostgresVariable[] = "KARTOVA_REQUIRE_POSTGRES";

const char* StoreName(TStoreKind kind);
// Test names and messages show the kind by name.
inline void PrintTo(TStoreKind kind, std::ostream* out) {
  *out << StoreName(kind);
}

class TTestStore {
 public:
  explicit TTestStore(TStoreKind kind);
  ~TTestStore();
  TTestStore(const TTestStore&) = delete;
  TTestStore& operator=(const TTestStore&) = delete;

  // False when the store could not be made; Problem() says why.
  bool Ready() const { return !database_.empty(); }
  const std::string& Problem() const { return problem_; }
  // What the server's --db takes.
  const std::string& Database() const { return database_; }
  // A missing PostgreSQL must fail the test rather than skip it.
  static bool PostgresRequired();

  // Runs one SQL statement on the database and returns the first column of the first row ("" when
  // there is none). For checks that look past the server.
  std::string Query(const std::string& sql) const;
  // Runs statements (several, ";"-separated) on the database, creating an SQLite file that is not
  // there yet: for a database as an older server left it. False when they failed.
  bool Run(const std::string& sql) const;

 private:
  TStoreKind kind_;
  std::filesystem::path folder_;
  std::string maintenance_;
  std::string name_;
  std::string database_;
  std::string problem_;
};

// Skips (or, where PostgreSQL is required, fails) the current test when store is not ready.
#define KARTOVA_REQUIRE_STORE(store)                                                   \
  do {                                                                                 \
    if (!(store).Ready()) {                                                            \
      if (::test_support::TTestStore::PostgresRequired()) FAIL() << (store).Problem(); \
      GTEST_SKIP() << (store).Problem();                                               \
    }                                                                                  \
  } while (false)

}  // namespace test_support
