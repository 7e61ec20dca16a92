#pragma once
// Plays the replays sent with scores again, each in a program of its own (the game's checker,
// "kartova --verify-replay FILE"), never in the server: the server holds no game code, and a replay
// that hangs the checker or makes it eat memory must not touch the requests. Each run gets a time
// limit (the program is killed, with anything it started, when it is over) and an address-space
// limit; a few run at once, on threads of their own, off the requests' path. The replays wait in the
// store, so a restart loses none: they are picked up at the start and whenever one arrives.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace server {

class TScoreStore;

struct TCheckerLimits {
  int TimeLimitSeconds = 120;
  int64_t MemoryLimitBytes = int64_t{1} << 30;
  // What the checker may write to standard output; the score line is short.
  size_t MaxOutputBytes = 4096;
};

// How one run of the checker ended.
struct TCheckerRun {
  enum class TEnd : uint8_t {
    Score,    // exit status 0 and "score N": Score holds N
    Refused,  // exit status 1: the replay is not a whole career that plays as recorded
    Stopped,  // over its time and killed
    Failed,   // anything else: it could not start, crashed, ran out of memory, said something odd
  };
  TEnd End = TEnd::Failed;
  int64_t Score = 0;
  std::string Note;  // for the log
};

// Runs command with file appended as its last argument, within the limits. stop is asked now and
// then; when it says so the program is killed and the run ends Stopped.
TCheckerRun RunChecker(const std::vector<std::string>& command, const std::string& file,
                       const TCheckerLimits& limits, const std::function<bool()>& stop);

// "kartova --verify-replay" as the words a program is started with: split at spaces and tabs.
std::vector<std::string> SplitCommand(const std::string& command);

class TReplayChecker {
 public:
  using TNote = std::function<void(const std::string& line)>;
  using TClock = std::function<int64_t()>;

  // command empty: replays are kept but not played (Start does nothing).
  TReplayChecker(std::vector<std::string> command, int jobs, TCheckerLimits limits, TScoreStore& store,
                 TNote note, TClock clock, int64_t rescanMs);
  ~TReplayChecker();
  TReplayChecker(const TReplayChecker&) = delete;
  TReplayChecker& operator=(const TReplayChecker&) = delete;

  // Makes the folder the replays are written to for their runs and starts the threads. False, with
  // the reason in the log, when the folder cannot be made.
  bool Start();
  // A replay was stored: a thread that waits takes it at once.
  void Wake();
  // Kills the runs under way (their replays stay pending for the next start) and joins the threads.
  void Stop();

 private:
  void Work();
  // The next pending replay no other thread has; false when there is none.
  bool Claim(int64_t& id, int64_t& score);
  void Check(int64_t id, int64_t score);

  const std::vector<std::string> command_;
  const int jobs_;
  const TCheckerLimits limits_;
  TScoreStore& store_;
  TNote note_;
  TClock clock_;
  const int64_t rescanMs_;
  std::string folder_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  int64_t wakes_ = 0;
  std::set<int64_t> running_;
  bool storeFailing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace server
