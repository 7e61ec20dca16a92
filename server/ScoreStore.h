#pragma once
// Where scores, the version checks' tokens and the operator's refusals are kept. Every call is one
// transaction; a store may be used from many threads at once. Failures throw TStoreError.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

class TStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One accepted game. Texts are UTF-8; times are seconds since 1970 (UTC).
struct TScoreRow {
  std::string Name;
  int64_t Score = 0;
  std::string Tag;  // the player's free text
  int64_t CreatedAt = 0;
  std::string Address;  // where it came from, for the operator; never shown in the table
  // The server played the career's replay again and got this very score.
  bool Checked = false;
};

// A row as the operator sees it.
struct TScoreEntry {
  int64_t Id = 0;
  TScoreRow Row;
  bool Hidden = false;
};

// A name or an address (or range) the operator refuses scores from.
struct TRefusal {
  std::string Kind;  // kRefusedName or kRefusedAddress
  std::string Value;
  int64_t CreatedAt = 0;
};
inline constexpr char kRefusedName[] = "name";
inline constexpr char kRefusedAddress[] = "address";

// Where a sent replay stands. Only kReplayChecked marks its entry checked; every other end is final
// too (a replay is played once), and the entry stays as sent.
inline constexpr char kReplayPending[] = "pending";    // kept, not played yet
inline constexpr char kReplayChecked[] = "checked";    // played to the very score that was sent
inline constexpr char kReplayMismatch[] = "mismatch";  // played to another score
inline constexpr char kReplayRefused[] = "refused";    // the checker turned it down
inline constexpr char kReplayStopped[] = "stopped";    // ran out of time and was stopped
inline constexpr char kReplayFailed[] = "failed";      // the checker broke (memory, a crash, no program)

// A replay waiting for the checker.
struct TPendingReplay {
  int64_t Id = 0;  // its entry's
  int64_t Score = 0;
};

struct TStoreHealth {
  int64_t Scores = 0;  // shown in the table
  int64_t Tokens = 0;  // handed out and not yet used or swept
};

class TScoreStore {
 public:
  virtual ~TScoreStore() = default;

  // "sqlite" or "postgresql", for the log.
  virtual const char* Kind() const = 0;
  // Writes and takes back a token in one transaction: throws, saying what to mend, when the store can
  // be read but not written. For the start, so that this is found before the first player.
  virtual void CheckWritable() = 0;
  // Keeps a fresh token until expiresAt.
  virtual void AddToken(const std::string& token, int64_t expiresAt) = 0;
  // Uses the token and stores the row, both or neither. False, with nothing stored, when the token is
  // unknown, already used or expired at now: a token is good for exactly one row, even when two
  // requests bring it at the same moment.
  virtual bool SubmitScore(const std::string& token, int64_t now, const TScoreRow& row) = 0;
  // As SubmitScore, keeping the career's replay with the row, pending. The entry's id, or 0 when the
  // token was not good (nothing stored).
  virtual int64_t SubmitReplayedScore(const std::string& token, int64_t now, const TScoreRow& row,
                                      const std::string& replay) = 0;
  // Up to limit replays not played yet, the oldest first.
  virtual std::vector<TPendingReplay> PendingReplays(int64_t limit) = 0;
  // The replay's bytes ("" when the entry or its replay is gone).
  virtual std::string Replay(int64_t id) = 0;
  // Records how the replay's play went (one of the kReplay* states); its entry is checked exactly
  // when the state is kReplayChecked. False when the entry is gone.
  virtual bool SetReplayState(int64_t id, const std::string& state, int64_t now) = 0;
  // Forgets up to limit tokens that expired before now, in a transaction of their own; returns how
  // many. Small batches keep other requests from waiting behind a long sweep.
  virtual int64_t RemoveExpiredTokens(int64_t now, int64_t limit) = 0;
  // The rows shown in the table (hidden ones are not); checkedOnly: only the checked ones.
  virtual int64_t CountScores(bool checkedOnly) = 0;
  // Best first (higher score, then the earlier entry), from the offset-th shown row on.
  virtual std::vector<TScoreRow> BestScores(int64_t offset, int64_t limit, bool checkedOnly) = 0;
  virtual TStoreHealth Health() = 0;

  // Moderation. The newest entries first, hidden ones included.
  virtual std::vector<TScoreEntry> RecentEntries(int64_t limit) = 0;
  // False when there is no entry with this id.
  virtual bool SetHidden(int64_t id, bool hidden) = 0;
  virtual bool DeleteEntry(int64_t id) = 0;
  // False when it was there already (AddRefusal) or was not there (RemoveRefusal).
  virtual bool AddRefusal(const TRefusal& refusal) = 0;
  virtual bool RemoveRefusal(const std::string& kind, const std::string& value) = 0;
  virtual std::vector<TRefusal> Refusals() = 0;
};

// Opens (and on first use creates, or brings up to date) the store that database names: an SQLite
// file, or a PostgreSQL server for a "postgresql://" address with up to connections open at once.
std::unique_ptr<TScoreStore> OpenScoreStore(const std::string& database, int connections);

}  // namespace server
