/*
 * Reads the command line into TServerOptions and holds the usage text. ParseServerOptions walks
 * the arguments as pairs of name and value, checks each value against its limits with the helpers
 * above it, and stops at the first bad one with a message in error. The key marker is settled
 * after the loop, because it may come from the environment or from --key. After a failure options
 * may hold the values read so far, so the caller should not go on with them.
 */
#include "server/ServerOptions.h"

#include "protocol/ScoreProtocol.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>

namespace server {

namespace {

constexpr int kMaxPort = 65535;
constexpr int64_t kMaxTokenLifetime = 24 * 60 * 60;
constexpr int kMaxThreads = 1024;
constexpr int kMaxPageSize = 500;
// Bounds --burst as well, cast to int there.
constexpr double kMaxRate = 1e6;
constexpr int kMaxConnections = 1000000;
constexpr int kMaxTimeoutSeconds = 3600;
// 64 << 20 is 67108864, which still fits an int before it is widened.
constexpr int64_t kMaxReplayBytes = 64 << 20;
constexpr int kMaxCheckerJobs = 64;
// In megabytes, so 1048576 of them. The server shifts the value left by another 20 bits to get
// bytes, which makes 2^40 at most and needs the 64-bit type.
constexpr int64_t kMaxCheckerMemoryMb = 1 << 20;
constexpr int64_t kMinCheckerMemoryMb = 16;

// Takes the text only if all of it is one number; low and high themselves are allowed. from_chars
// ignores the locale and accepts neither leading spaces nor a plus sign, so " 5" and "+5" fail.
template <typename T>
bool ParseNumber(const std::string& text, T low, T high, T& out) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // ptr stops at the first character that does not belong to the number, so "25x" is refused; a
  // number too large for T shows up in ec. out is not touched on failure.
  if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high) return false;
  out = value;
  return true;
}

// "host:port", "[v6 address]:port" or ":port" (all addresses).
bool ParseListen(const std::string& text, std::string& host, int& port) {
  // The last colon is the one before the port, so those inside a bracketed address stay with the
  // host: "[::1]:8080" gives "::1" and 8080.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string name = text.substr(0, colon);
  // The size is tested first because name is empty for ":8080", and front() and back() need at
  // least one character.
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  if (name.empty()) name = "0.0.0.0";
  // The port is parsed before host is set, so a bad port leaves both outputs as they were.
  if (!ParseNumber(text.substr(colon + 1), 0, kMaxPort, port)) return false;
  host = name;
  return true;
}

}  // namespace

bool IsPostgresAddress(const std::string& database) {
  return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

// The defaults and option names in this text are written by hand, so a change to an option or its
// default has to be made here too.
std::string ServerUsage() {
  return "Usage: kartova-scores [options]\n"
         "Serves Kartova's online score table: version checks, score submissions and the table page.\n"
         "\n"
         "  --listen HOST:PORT   address to listen on (default 127.0.0.1:8080; :PORT for all addresses,\n"
         "                       port 0 for any free port)\n"
         "  --db PATH|URL        SQLite file, created on first start (default scores.sqlite),\n"
         "                       or postgresql://user@host/database\n"
         "  --key C              the one-character marker the players' games send (their\n"
         "                       KARTOVA_SCORE_KEY); default: this server's KARTOVA_SCORE_KEY\n"
         "  --token-lifetime S   seconds a version check's token stays good (default 600)\n"
         "  --max-score N        highest score accepted (default 2147483647)\n"
         "  --rate R             requests per second allowed to one address, 0 for no limit (default 5)\n"
         "  --burst N            requests one address may make at once (default 100)\n"
         "  --threads N          requests worked on at once (default 16)\n"
         "  --connections-per-address N\n"
         "                       connections one address may hold open (default 64)\n"
         "  --max-connections N  connections open in all (default 4096)\n"
         "  --head-timeout S     seconds a request's head may take to arrive (default 10)\n"
         "  --idle-timeout S     seconds a kept-alive connection may wait for its next request (default 5)\n"
         "  --trust-proxy ADDRESS[/PREFIX]\n"
         "                       take the client's address from X-Forwarded-For on connections from\n"
         "                       this proxy (repeatable)\n"
         "  --page-size N        rows on one page of the table (default 25)\n"
         "  --max-replay-bytes N largest career replay taken with a score (default 1048576)\n"
         "  --replay-timeout S   seconds a replay's upload may take (default 30)\n"
         "  --checker COMMAND    plays sent replays again to mark their scores checked, the replay's\n"
         "                       file appended (\"kartova --verify-replay\"); default: none, replays are\n"
         "                       kept but not played\n"
         "  --checker-jobs N     checkers running at once (default 2)\n"
         "  --checker-time S     seconds one check may take before it is killed (default 120)\n"
         "  --checker-memory MB  memory one check may take (default 1024)\n"
         "  --help               this text\n"
         "  --version            the program's version\n"
         "\n"
         "       kartova-scores admin [--db PATH|URL] COMMAND ...\n"
         "Looks after the table's entries (see kartova-scores admin --help).\n";
}

// args must not include the program's name, since reading starts at its first element. When an
// option is repeated the last value wins, except that each --trust-proxy adds another range.
bool ParseServerOptions(const std::vector<std::string>& args, const char* keyFromEnvironment,
                        TServerOptions& options, TServerRequest& request, std::string& error) {
  // Every option but --help and --version takes a value.
  static const char* const kValued[] = {"--listen",
                                        "--db",
                                        "--key",
                                        "--token-lifetime",
                                        "--max-score",
                                        "--rate",
                                        "--burst",
                                        "--threads",
                                        "--connections-per-address",
                                        "--max-connections",
                                        "--head-timeout",
                                        "--idle-timeout",
                                        "--trust-proxy",
                                        "--page-size",
                                        "--max-replay-bytes",
                                        "--replay-timeout",
                                        "--checker",
                                        "--checker-jobs",
                                        "--checker-time",
                                        "--checker-memory"};
  request = TServerRequest::Serve;
  // Set before the loop so that --max-score can lower it; whatever the caller had put there is
  // overwritten.
  options.MaxScore = protocol::kMaxScore;
  std::string key = keyFromEnvironment != nullptr ? keyFromEnvironment : "";
  // A variable that is set but empty counts as given, so it is judged by ValidKeyMarker and not
  // reported as missing.
  bool keyGiven = keyFromEnvironment != nullptr;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Returns at once, so later arguments are not looked at and no key is needed. A bad argument
    // before it is still reported first.
    if (name == "--help" || name == "-h") {
      request = TServerRequest::Help;
      return true;
    }
    if (name == "--version") {
      request = TServerRequest::Version;
      return true;
    }
    // The name is checked before its value is looked for, so an unknown option at the end is
    // called unknown and not short of a value.
    if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
      error = (name.rfind('-', 0) == 0 ? "unknown option " : "unknown argument ") + name;
      return false;
    }
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return false;
    }
    // Takes the next argument whatever it looks like: "--db --key" names the database "--key". The
    // step here and the loop's own pass over the pair.
    const std::string& value = args[++i];
    bool ok = true;
    if (name == "--listen") {
      ok = ParseListen(value, options.ListenHost, options.ListenPort);
    } else if (name == "--db") {
      ok = !value.empty();
      options.Database = value;
    } else if (name == "--key") {
      key = value;
      keyGiven = true;
    } else if (name == "--token-lifetime") {
      ok = ParseNumber<int64_t>(value, 1, kMaxTokenLifetime, options.TokenLifetimeSeconds);
    } else if (name == "--max-score") {
      // The protocol's highest score is the upper bound, so this option can only lower the limit.
      ok = ParseNumber<int64_t>(value, 0, protocol::kMaxScore, options.MaxScore);
    } else if (name == "--rate") {
      // Fractions are allowed: 0.5 is one request every two seconds.
      ok = ParseNumber<double>(value, 0, kMaxRate, options.RatePerSecond);
    } else if (name == "--burst") {
      ok = ParseNumber<int>(value, 1, static_cast<int>(kMaxRate), options.RateBurst);
    } else if (name == "--threads") {
      ok = ParseNumber<int>(value, 1, kMaxThreads, options.Threads);
    } else if (name == "--connections-per-address") {
      ok = ParseNumber<int>(value, 1, kMaxConnections, options.ConnectionsPerAddress);
    } else if (name == "--max-connections") {
      ok = ParseNumber<int>(value, 1, kMaxConnections, options.MaxConnections);
    } else if (name == "--head-timeout") {
      ok = ParseNumber<int>(value, 1, kMaxTimeoutSeconds, options.HeadTimeoutSeconds);
    } else if (name == "--idle-timeout") {
      ok = ParseNumber<int>(value, 1, kMaxTimeoutSeconds, options.IdleTimeoutSeconds);
    } else if (name == "--trust-proxy") {
      const std::optional<TAddressRange> range = TAddressRange::Parse(value);
      ok = range.has_value();
      if (ok) options.TrustedProxies.push_back(*range);
    } else if (name == "--page-size") {
      ok = ParseNumber<int>(value, 1, kMaxPageSize, options.PageSize);
    } else if (name == "--max-replay-bytes") {
      ok = ParseNumber<int64_t>(value, 1, kMaxReplayBytes, options.MaxReplayBytes);
    } else if (name == "--replay-timeout") {
      ok = ParseNumber<int>(value, 1, kMaxTimeoutSeconds, options.ReplayTimeoutSeconds);
    } else if (name == "--checker") {
      // Blanks alone are refused, since they name no program to run.
      ok = value.find_first_not_of(" \t") != std::string::npos;
      options.Checker = value;
    } else if (name == "--checker-jobs") {
      ok = ParseNumber<int>(value, 1, kMaxCheckerJobs, options.CheckerJobs);
    } else if (name == "--checker-time") {
      ok = ParseNumber<int>(value, 1, kMaxTimeoutSeconds, options.CheckerTimeSeconds);
    } else if (name == "--checker-memory") {
      ok = ParseNumber<int64_t>(value, kMinCheckerMemoryMb, kMaxCheckerMemoryMb, options.CheckerMemoryMb);
    } else {
      // Reached only by a name listed in kValued that has no branch above; a new option needs
      // both.
      error = "unknown option " + name;
      return false;
    }
    // The branches only set ok, so the message for a bad value is made in this one place.
    if (!ok) {
      error = "bad value for " + name;
      return false;
    }
  }
  // Asked only after the loop, as --key may stand anywhere among the arguments and takes the place
  // of the environment's key.
  if (!keyGiven) {
    error = std::string("no key marker: give --key C or set ") + kKeyVariable;
    return false;
  }
  if (!protocol::ValidKeyMarker(key)) {
    error = "the key marker must be one printable character other than |";
    return false;
  }
  // Reading key[0] relies on the check above having turned down an empty key.
  options.KeyMarker = key[0];
  return true;
}

}  // namespace server
