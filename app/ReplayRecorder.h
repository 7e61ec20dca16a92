#pragma once
// Records every race the form runs (race/Replay.h) and keeps the files in the player's folder:
//   replays/race-<date>-<time>-<ms>.kreplay   each race, the newest kKeptRaces of them
//   replays/career-last.kreplay               the last career that ended (game over or time up)
//   replays/best-<date>-<time>-<score>.kreplay every career that beat the player's best before it
// A race's file is written when the race ends (the next race starts, the player leaves it, the
// career ends, or the game ends), by a thread of its own: a frame never waits for the disk. Each
// file is written whole to a temporary file and renamed.

#include "race/Replay.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace app {

inline constexpr char kReplayFolder[] = "replays";
inline constexpr char kReplaySuffix[] = ".kreplay";
inline constexpr char kLastCareerReplay[] = "career-last.kreplay";

class TReplayRecorder {
 public:
  static constexpr size_t kKeptRaces = 20;

  TReplayRecorder(std::filesystem::path folder, std::string gameVersion);
  // Waits for the files still being written.
  ~TReplayRecorder();
  TReplayRecorder(const TReplayRecorder&) = delete;
  TReplayRecorder& operator=(const TReplayRecorder&) = delete;

  // A race was built from these values (before it drew anything at random); frame: the game frame.
  void RaceStarted(const game::TRace& race, uint64_t randState, int64_t frame, const std::string& player);
  // Something the screens did to the race (race/Replay.h); nothing while no race is recorded.
  void Event(game::TReplayEventKind kind, const game::TDriverInput& input, int64_t frame,
             const game::TRace& race);
  // The game ends: the race under way is kept as far as it went.
  void Finish(const game::TRace& race);

  // The last career that ended, as a file's bytes (empty when none has ended yet), and its score.
  const std::string& LastCareer() const { return lastCareer_; }
  int32_t LastCareerScore() const { return lastCareerScore_; }
  bool Recording() const { return race_.has_value(); }
  const std::filesystem::path& Folder() const { return folder_; }
  // Waits until every file handed to the writer is on disk.
  void Flush();
  // The newest race file written so far (empty before the first).
  std::filesystem::path LastRaceFile() const;

 private:
  void CloseRace(const game::TRace& race, bool careerOver);
  void Write(std::function<void()> job);
  void WriterLoop();
  std::string Stamp();

  std::filesystem::path folder_;
  std::string version_;
  std::string player_;
  int64_t startFrame_ = 0;
  int64_t steps_ = 0;
  std::optional<game::TReplayRace> race_;
  bool raceStartsCareer_ = false;
  bool trial_ = false;  // the race recorded is a time trial's run
  // The career under way: its races so far, and whether it started from a new career.
  std::optional<game::TReplay> career_;
  std::string lastCareer_;
  int32_t lastCareerScore_ = 0;
  int32_t sequence_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  bool failureTold_ = false;
  std::filesystem::path lastRaceFile_;
  std::thread writer_;
};

}  // namespace app
