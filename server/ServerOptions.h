#pragma once
// The score server's settings, all from the command line (the key marker also from
// KARTOVA_SCORE_KEY, the variable the game reads for the same value).

#include <cstdint>
#include <string>
#include <vector>

namespace server {

inline constexpr char kKeyVariable[] = "KARTOVA_SCORE_KEY";

struct TServerOptions {
  // Address and port to listen on; port 0 takes any free port (the log says which).
  std::string ListenHost = "127.0.0.1";
  int ListenPort = 8080;
  // An SQLite file (created on first start), or a "postgresql://" connection address.
  std::string Database = "scores.sqlite";
  // The marker every submission must carry; no default, the operator chooses it.
  char KeyMarker = 0;
  // How long a version check's token stays good, in seconds.
  int64_t TokenLifetimeSeconds = 600;
  // Highest score accepted (the protocol's bound unless the operator sets a lower one).
  int64_t MaxScore = 0;
  // Requests per second and burst allowed to one client address; a rate of 0 turns the limit off.
  double RatePerSecond = 5;
  int RateBurst = 50;
  // Connections served at once (each keeps a worker while it is open).
  int Threads = 16;
  // Rows on one page of the table.
  int PageSize = 25;
};

// Reads the arguments (without the program name). keyFromEnvironment is KARTOVA_SCORE_KEY's value or
// null. False with a one-line reason in error for anything unknown, missing or out of range;
// help is set for --help (the options are then not complete).
bool ParseServerOptions(const std::vector<std::string>& args, const char* keyFromEnvironment,
                        TServerOptions& options, bool& help, std::string& error);

// The text --help prints.
std::string ServerUsage();

// "postgresql://..." and "postgres://..." name a PostgreSQL server; anything else is an SQLite file.
bool IsPostgresAddress(const std::string& database);

}  // namespace server
