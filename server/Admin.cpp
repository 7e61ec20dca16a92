/*
 * Carries out one moderation command on the score store and reports through two strings and an
 * exit code. RunAdmin settles which database is meant, checks the command word and that a file
 * database exists, and only then opens the store. Command then checks the argument, calls the
 * store and words the outcome. Nothing is printed here: results are appended to out and complaints
 * to err, and an exception from the store becomes its text in err and exit code 1.
 */
#include "server/Admin.h"

#include "server/AddressRange.h"
#include "server/ScorePages.h"
#include "server/ScoreStore.h"
#include "server/ServerOptions.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <memory>

namespace server {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int64_t kDefaultListed = 20;
constexpr int64_t kMaxListed = 100000;
// RunAdmin turns away any word not listed here before the store is opened, so a new command needs
// an entry here as well as its branch in Command.
constexpr const char* kCommands[] = {"list",           "hide",          "unhide",
                                     "delete",         "refuse-name",   "allow-name",
                                     "refuse-address", "allow-address", "refusals"};

// The whole text must be one decimal number: from_chars stops at the first character that does not
// fit, so "12x" leaves end short and fails. out can be overwritten even when the result is false
// ("0" with low 1 stores 0), so use it only after true.
bool ParseId(const std::string& text, int64_t low, int64_t high, int64_t& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty() && out >= low && out <= high;
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int List(TScoreStore& store, int64_t limit, std::string& out) {
  out += "id\tdate\tscore\tname\ttag\taddress\tshown\n";
  for (const TScoreEntry& entry : store.RecentEntries(limit)) {
    const TScoreRow& row = entry.Row;
    // A row without an address shows "-", so that its column is not left blank between two tabs.
    out += std::to_string(entry.Id) + "\t" + TimestampText(row.CreatedAt) + "\t" + std::to_string(row.Score) +
           "\t" + row.Name + "\t" + row.Tag + "\t" + (row.Address.empty() ? "-" : row.Address) + "\t" +
           (entry.Hidden ? "hidden" : "yes") + "\n";
  }
  return kDone;
}

int ListRefusals(TScoreStore& store, std::string& out) {
  out += "kind\tvalue\tsince\n";
  for (const TRefusal& refusal : store.Refusals()) {
    out += refusal.Kind + "\t" + refusal.Value + "\t" + TimestampText(refusal.CreatedAt) + "\n";
  }
  return kDone;
}

// The command itself, on an open store. Returns the exit code.
int Command(TScoreStore& store, const std::string& command, const std::vector<std::string>& rest,
            std::string& out, std::string& err) {
  // Lets a branch complain and leave in one return statement.
  const auto usage = [&](const std::string& what) {
    err += what + "\n" + AdminUsage();
    return kUsage;
  };
  if (command == "list") {
    // Stays at the default unless a count is given; a count above kMaxListed is a mistake in the
    // arguments, not cut down to the limit.
    int64_t limit = kDefaultListed;
    if (rest.size() > 1 || (rest.size() == 1 && !ParseId(rest[0], 1, kMaxListed, limit)))
      return usage("list takes one count");
    return List(store, limit, out);
  }
  if (command == "refusals") {
    if (!rest.empty()) return usage("refusals takes nothing");
    return ListRefusals(store, out);
  }
  // The commands without a required argument have returned by now, so rest[0] exists for all that
  // follow.
  if (rest.size() != 1) return usage(command + " takes one argument");
  const std::string& argument = rest[0];
  if (command == "hide" || command == "unhide" || command == "delete") {
    int64_t id = 0;
    if (!ParseId(argument, 1, INT64_MAX, id)) return usage("not an entry id: " + argument);
    // The flag is true for "hide" and false for "unhide". A false result from either call is
    // reported as a missing entry.
    const bool done = command == "delete" ? store.DeleteEntry(id) : store.SetHidden(id, command == "hide");
    if (!done) {
      err += "no entry " + argument + "\n";
      return kFailed;
    }
    out += (command == "delete" ? "deleted " : command == "hide" ? "hid " : "showing ") + argument + "\n";
    return kDone;
  }
  if (command == "refuse-name" || command == "allow-name") {
    // Catches both "" and a name of spaces alone, since neither has a character other than a
    // space.
    if (argument.find_first_not_of(' ') == std::string::npos) return usage("an empty name");
    if (command == "refuse-name") {
      // Refusing twice is no failure: a false result changes the message while the exit code stays
      // 0. Allowing a name that was not refused does fail, with 1.
      out += store.AddRefusal({kRefusedName, argument, Now()})
                 ? "refusing the name " + argument + "\n"
                 : "the name " + argument + " was refused already\n";
      return kDone;
    }
    if (!store.RemoveRefusal(kRefusedName, argument)) {
      err += "the name " + argument + " was not refused\n";
      return kFailed;
    }
    out += "allowing the name " + argument + "\n";
    return kDone;
  }
  if (command == "refuse-address" || command == "allow-address") {
    const std::optional<TAddressRange> range = TAddressRange::Parse(argument);
    if (!range) return usage("not an address or ADDRESS/PREFIX: " + argument);
    const std::string value = range->Text();
    if (command == "refuse-address") {
      out += store.AddRefusal({kRefusedAddress, value, Now()}) ? "refusing " + value + "\n"
                                                               : value + " was refused already\n";
      return kDone;
    }
    if (!store.RemoveRefusal(kRefusedAddress, value)) {
      err += value + " was not refused\n";
      return kFailed;
    }
    out += "allowing " + value + "\n";
    return kDone;
  }
  return usage("unknown command " + command);
}

}  // namespace

// The default count and file name are written out in this text, so change them together with
// kDefaultListed and the fallback in RunAdmin.
std::string AdminUsage() {
  return "Usage: kartova-scores admin [--db PATH|URL] COMMAND\n"
         "Looks after the score table's entries, on the server's SQLite file or PostgreSQL database\n"
         "(default: KARTOVA_SCORES_DB, else scores.sqlite). The server may keep running.\n"
         "\n"
         "  list [N]                  the N newest entries (default 20), hidden ones too, with their "
         "address\n"
         "  hide ID                   takes an entry out of the table and its JSON\n"
         "  unhide ID                 puts it back\n"
         "  delete ID                 removes an entry for good\n"
         "  refuse-name NAME          refuses further scores under this name (in any case)\n"
         "  allow-name NAME           takes that back\n"
         "  refuse-address ADDRESS[/PREFIX]\n"
         "                            refuses further scores from this address or range\n"
         "  allow-address ADDRESS[/PREFIX]\n"
         "                            takes that back\n"
         "  refusals                  the names and addresses refused\n";
}

int RunAdmin(const std::vector<std::string>& args, const char* databaseFromEnvironment, std::string& out,
             std::string& err) {
  // A variable that is set but empty counts as not set.
  std::string database = databaseFromEnvironment != nullptr && *databaseFromEnvironment != '\0'
                             ? databaseFromEnvironment
                             : "scores.sqlite";
  // Index of the command word. For "--db x list 5" it becomes 2, which makes the command "list"
  // and leaves "5" in rest. Options are looked for at the front only.
  size_t at = 0;
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    out += AdminUsage();
    return kDone;
  }
  if (args.size() >= 2 && args[0] == "--db") {
    database = args[1];
    at = 2;
  }
  if (at >= args.size()) {
    err += "no command\n" + AdminUsage();
    return kUsage;
  }
  const std::string command = args[at];
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
  if (std::find(std::begin(kCommands), std::end(kCommands), command) == std::end(kCommands)) {
    err += "unknown command " + command + "\n" + AdminUsage();
    return kUsage;
  }
  // A mistyped path must not leave an empty new table behind.
  std::error_code ignored;
  // The error_code overload does not throw; a path that cannot be examined is treated as one that
  // does not exist.
  if (!IsPostgresAddress(database) && !std::filesystem::exists(database, ignored)) {
    err += "no score database " + database + "\n";
    return kFailed;
  }
  // Covers opening the store as well as the command. What was already appended to out, such as the
  // heading of a list, stays there.
  try {
    std::unique_ptr<TScoreStore> store = OpenScoreStore(database, 1);
    return Command(*store, command, rest, out, err);
  } catch (const std::exception& e) {
    err += std::string(e.what()) + "\n";
    return kFailed;
  }
}

}  // namespace server
