#pragma once
// The score server's settings, all from the command line (the key marker also from
// KARTOVA_SCORE_KEY, the variable the game reads for the same value).

#include "server/AddressRange.h"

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
  // The burst lets a classroom of 40 behind one address send their games at once (two requests each).
  double RatePerSecond = 5;
  int RateBurst = 100;
  // Requests worked on at once (and, for PostgreSQL, connections to it). Connections waiting for a
  // request hold no worker.
  int Threads = 16;
  // Open connections: from one address (a trusted proxy has no limit), and in all.
  int ConnectionsPerAddress = 64;
  int MaxConnections = 4096;
  // Seconds a request's head may take to arrive, and a kept-alive connection may wait for the next.
  int HeadTimeoutSeconds = 10;
  int IdleTimeoutSeconds = 5;
  // Proxies whose X-Forwarded-For names the client.
  std::vector<TAddressRange> TrustedProxies;
  // Rows on one page of the table.
  int PageSize = 25;
  // How often expired tokens are swept out, and how many at a time.
  int64_t SweepIntervalMs = 60000;
  int64_t SweepBatch = 500;
  // Scores sent with their career's replay: the largest replay taken, and the seconds its upload
  // may take.
  int64_t MaxReplayBytes = 1 << 20;
  int ReplayTimeoutSeconds = 30;
  // The program that plays a replay again ("kartova --verify-replay"; the file is appended); empty:
  // replays are kept but none is played, and no entry becomes checked.
  std::string Checker;
  // Checkers running at once, and each one's limits.
  int CheckerJobs = 2;
  int CheckerTimeSeconds = 120;
  int64_t CheckerMemoryMb = 1024;
  // How often the store is looked at for replays that wait (after a restart, say).
  int64_t CheckerRescanMs = 60000;
};

// What the command line asks for: to serve, or only the usage text or the version.
enum class TServerRequest { Serve, Help, Version };

// Reads the arguments (without the program name). keyFromEnvironment is KARTOVA_SCORE_KEY's value or
// null. False with a one-line reason in error for anything unknown, missing or out of range;
// request tells Help or Version for --help or --version (the options are then not complete).
bool ParseServerOptions(const std::vector<std::string>& args, const char* keyFromEnvironment,
                        TServerOptions& options, TServerRequest& request, std::string& error);

// The text --help prints.
std::string ServerUsage();

// "postgresql://..." and "postgres://..." name a PostgreSQL server; anything else is an SQLite file.
bool IsPostgresAddress(const std::string& database);

}  // namespace server
