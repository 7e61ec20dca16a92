/*
 * Picks the store from the database string: a PostgreSQL address opens that server, anything else
 * is an SQLite file and connections is ignored.
 */
#include "server/ScoreStore.h"

#include "server/PostgresScoreStore.h"
#include "server/ServerOptions.h"
#include "server/SqliteScoreStore.h"

namespace server {

std::unique_ptr<TScoreStore> OpenScoreStore(const std::string& database, int connections) {
  if (IsPostgresAddress(database)) return std::make_unique<TPostgresScoreStore>(database, connections);
  return std::make_unique<TSqliteScoreStore>(database);
}

}  // namespace server
