// How level-1 races go: the autopilot drives the player's truck through a number of first races of a
// career (one seed each, headless) and the program prints what happened in them:
//   - races with a wreck of the player's truck;
//   - opponents that crossed the finish line before the results came up, as in the game;
//   - opponents that crossed it within a minute after the player (the report keeps the race going
//     after the player's finish instead of showing the results, so that slow opponents are counted
//     whatever the player's own speed);
//   - how long opponents were stalled: racing, yet their best race distance less than one road
//     piece further on than five seconds before (stuck at a wall, or circling a checkpoint).
// A report to compare versions of the game's driving by, not a test: it sets no targets.
//
//   build/bench/race_report [races] [first seed]

#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"

#include "app/Form1.h"
#include "app/GameHarness.h"
#include "race/EnemyCar.h"
#include "race/Race.h"
#include "race/RaceControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFramesPerSecond = 90;
// Two minutes of play: the first race's clock allows one.
constexpr int kMaxFrames = 2 * 60 * kFramesPerSecond;
// After the player's finish the race goes on this long for the opponents.
constexpr int kAfterFinish = 60 * kFramesPerSecond;
// Stalled: less than one road piece (300 pixels, 30 race-distance units) in five seconds.
constexpr int kStallWindow = 5 * kFramesPerSecond;
constexpr double kStallDistance = 30;
// A stall this long is counted in the summary.
constexpr int kLongStall = 10 * kFramesPerSecond;

struct RaceOutcome {
  int wrecks = 0;
  int opponents = 0;
  int finishedBeforeResults = 0;
  int finishedWithinAMinute = 0;
  bool playerFinished = false;
  int place = 0;
  int endState = 0;
  int frames = 0;
  int stalledFrames = 0;  // summed over the opponents
  int longestStall = 0;   // frames, the longest of any opponent
};

int FinishedOpponents(const game::TRace& race) {
  int finished = 0;
  for (int32_t i = 0; i < race.EnemyCount; ++i) {
    if (const game::TEnemyCar* enemy = race.Enemy(i); enemy && enemy->FinishCount > 0) ++finished;
  }
  return finished;
}

// Watches the opponents' best race distance for stalls.
class StallWatch {
 public:
  void Step(const game::TRace& race, RaceOutcome& outcome) {
    for (int32_t i = 0; i < race.EnemyCount && i < game::kEnemySlots; ++i) {
      const auto slot = static_cast<size_t>(i);
      std::vector<double>& best = best_[slot];
      const double now = race.EnemyProgress[slot];
      best.push_back(best.empty() ? now : std::max(best.back(), now));
      const game::TEnemyCar* enemy = race.Enemy(i);
      const bool racing = enemy != nullptr && enemy->Driving;
      if (racing && best.size() > kStallWindow &&
          best.back() - best[best.size() - 1 - kStallWindow] < kStallDistance) {
        ++outcome.stalledFrames;
        outcome.longestStall = std::max(outcome.longestStall, ++stall_[slot]);
      } else {
        stall_[slot] = 0;
      }
    }
  }

 private:
  std::vector<std::vector<double>> best_ = std::vector<std::vector<double>>(game::kEnemySlots);
  std::vector<int> stall_ = std::vector<int>(game::kEnemySlots, 0);
};

RaceOutcome DriveRace(uint64_t seed) {
  test_support::ScopedGameFolder folder;
  app::TFormOptions options;
  options.seed = seed;
  app::GameHarness game({}, options);
  RaceOutcome outcome;
  if (!game.Start()) return outcome;
  app::TForm1& form = game.Form();
  test_support::StartCareer(form);
  test_support::Autopilot pilot(form);
  game::TRace& race = *form.Race;
  StallWatch stalls;
  bool wrecked = false;
  bool resultsCounted = false;
  int frame = 0;
  int sinceFinish = 0;
  for (; frame < kMaxFrames + kAfterFinish; ++frame) {
    const uint8_t state = form.ScreenState;
    if (state != app::ssRace && state != app::ssTruckWrecked) break;
    if (state == app::ssTruckWrecked && !wrecked) ++outcome.wrecks;
    wrecked = state == app::ssTruckWrecked;
    if (race.RaceFinished) {
      // The game shows the results 150 frames after the finish; the report lets the race run on.
      if (sinceFinish == game::kFinishRunOnFrames) {
        outcome.finishedBeforeResults = FinishedOpponents(race);
        resultsCounted = true;
      }
      if (++sinceFinish > kAfterFinish || FinishedOpponents(race) == race.EnemyCount) break;
      race.EndFrame = 0;
    } else if (frame >= kMaxFrames) {
      break;
    }
    stalls.Step(race, outcome);
    pilot.Step();
    game.RunFrames(1);
  }
  outcome.endState =
      race.RaceFinished ? static_cast<int>(app::ssRaceOver) : static_cast<int>(form.ScreenState);
  outcome.frames = frame - sinceFinish;
  outcome.playerFinished = race.RaceFinished;
  outcome.place = race.RaceFinished ? race.FinishPlace : 0;
  outcome.opponents = race.EnemyCount;
  outcome.finishedWithinAMinute = FinishedOpponents(race);
  // A race that ended otherwise (or whose opponents were all in early) counts as it ended.
  if (!resultsCounted) outcome.finishedBeforeResults = outcome.finishedWithinAMinute;
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  const int races = argc > 1 ? std::atoi(argv[1]) : 30;
  const uint64_t firstSeed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  if (chdir(KARTOVA_GAME_DIR) != 0) std::perror(KARTOVA_GAME_DIR);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  int withWreck = 0, wrecks = 0, opponents = 0, beforeResults = 0, withinAMinute = 0;
  int playerFinished = 0, placeSum = 0, stalledFrames = 0, longStalls = 0;
  std::printf(
      "seed  end  frames  place  wrecks  opponents finished: at results / in a minute  stalled s  longest "
      "s\n");
  for (int i = 0; i < races; ++i) {
    const uint64_t seed = firstSeed + static_cast<uint64_t>(i);
    const RaceOutcome o = DriveRace(seed);
    std::printf("%4llu  %3d  %6d  %5d  %6d  %30d / %d of %d  %9.1f  %9.1f\n",
                static_cast<unsigned long long>(seed), o.endState, o.frames, o.place, o.wrecks,
                o.finishedBeforeResults, o.finishedWithinAMinute, o.opponents,
                o.stalledFrames / static_cast<double>(kFramesPerSecond),
                o.longestStall / static_cast<double>(kFramesPerSecond));
    withWreck += o.wrecks > 0 ? 1 : 0;
    wrecks += o.wrecks;
    opponents += o.opponents;
    beforeResults += o.finishedBeforeResults;
    withinAMinute += o.finishedWithinAMinute;
    playerFinished += o.playerFinished ? 1 : 0;
    placeSum += o.place;
    stalledFrames += o.stalledFrames;
    longStalls += o.longestStall >= kLongStall ? 1 : 0;
  }
  std::printf("\n%d level-1 races driven by the autopilot:\n", races);
  std::printf("  races with a wreck:                          %d (%d wrecks in all)\n", withWreck, wrecks);
  std::printf("  opponents across the finish at the results:  %d of %d\n", beforeResults, opponents);
  std::printf("  opponents across it within a minute after:   %d of %d\n", withinAMinute, opponents);
  std::printf(
      "  opponents stalled:                           %.1f s in all, %d races with a stall over 10 s\n",
      stalledFrames / static_cast<double>(kFramesPerSecond), longStalls);
  std::printf("  races the player finished:                   %d", playerFinished);
  if (playerFinished > 0)
    std::printf(" (average place %.2f)", static_cast<double>(placeSum) / playerFinished);
  std::printf("\n");
  return 0;
}
