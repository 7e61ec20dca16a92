#pragma once
// The time trial the form runs: the road of a level on a day, the run's recording, and the best
// run of that road with its ghost.
//
// Each level open to the player has one trial road a day, built from a seed of the level and the
// date (race/Career.h TimeTrialSeed), so that everyone racing it that day meets the same road. The
// best run of a road is kept as a replay in the player's folder:
//   replays/trial-L<level>-<yyyymmdd>.kreplay
// and its ghost is that run played again before the race starts (race/Ghost.h).

#include "race/Ghost.h"
#include "race/Replay.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace app {

inline constexpr char kTrialPrefix[] = "trial-";

// Today as yyyymmdd, local time.
int32_t Today();
// The file of a road's best run in the replays folder.
std::filesystem::path TrialBestFile(const std::filesystem::path& replayFolder, int32_t level, int32_t day);
// The best run kept for a road: a finished trial run of this game's version on that road's seed;
// null when there is none (or the file is no such run).
std::optional<game::TReplay> ReadTrialBest(const std::filesystem::path& replayFolder, int32_t level,
                                           int32_t day);
// "1:23:45" from hundredths.
std::string TrialTimeText(int32_t hundredths);

class TTimeTrial {
 public:
  TTimeTrial(std::filesystem::path replayFolder, int32_t level, int32_t day, std::string player);

  int32_t Level() const { return level_; }
  int32_t Day() const { return day_; }
  uint64_t Seed() const { return seed_; }

  // Reads the road's best run and plays it again for its ghost (a moment's work before the race).
  void LoadBest();
  // The best time before this run; -1 when there was none.
  int32_t BestHundredths() const { return best_ ? best_->TrialHundredths : -1; }
  game::TGhost* Ghost() { return ghost_.get(); }
  // Why a kept best run gives no ghost (it played another way); empty when it does or there is none.
  const std::string& GhostError() const { return ghostError_; }

  // The run's recording, as the form reports the race (race/Replay.h).
  void RaceStarted(const game::TRace& race, uint64_t randState, int64_t frame);
  void Event(game::TReplayEventKind kind, const game::TDriverInput& input, int64_t frame,
             const game::TRace& race);
  // Frames in which the race's world ran so far: the ghost shows its pose after as many.
  int64_t WorldSteps() const { return worldSteps_; }
  void DrawGhost(const game::TRace& race);

  // The run is over (finished or not): its replay. A finished run better than the road's best is
  // kept in its place (written whole, then renamed); true when it was.
  bool Finish(const game::TRace& race, std::string& error);
  // The finished run's time (-1 when it did not finish) and its replay, once Finish ran.
  int32_t RunHundredths() const { return run_.TrialHundredths; }
  const game::TReplay& Run() const { return run_; }

 private:
  std::filesystem::path folder_;
  int32_t level_ = 1;
  int32_t day_ = 0;
  uint64_t seed_ = 0;
  std::optional<game::TReplay> best_;
  std::unique_ptr<game::TGhost> ghost_;
  std::string ghostError_;
  game::TReplay run_;
  int64_t startFrame_ = 0;
  int64_t steps_ = 0;
  int64_t worldSteps_ = 0;
  bool finished_ = false;
};

}  // namespace app
