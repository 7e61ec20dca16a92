// How level-1 races go: the autopilot drives the player's truck through a number of first races of a
// career (one seed each, headless) and the program prints what happened in them: races with a
// wreck, opponents that crossed the finish line, how the races ended, and how long opponents were
// stalled (racing, but less than one road piece further on than five seconds before: stuck at a
// wall, or circling). A report to compare versions of the game's driving by, not a test: it sets
// no targets.
//
//   build/bench/race_report [races] [first seed]

#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"

#include "app/Form1.h"
#include "app/GameHarness.h"
#include "race/EnemyCar.h"
#include "race/Race.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// Two minutes of play: the first race's clock allows one.
constexpr int kMaxFrames = 2 * 60 * 90;
// Stalled: less than one road piece (300 pixels, 30 race-distance units) in five seconds.
constexpr int kStallWindow = 5 * 90;
constexpr double kStallDistance = 30;
// A stall this long (ten seconds) is counted in the summary.
constexpr int kLongStall = 10 * 90;

struct RaceOutcome {
  int wrecks = 0;
  int opponents = 0;
  int opponentsFinished = 0;
  bool playerFinished = false;
  int place = 0;
  int endState = 0;
  int frames = 0;
  int stalledFrames = 0;  // summed over the opponents
  int longestStall = 0;   // frames, the longest of any opponent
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
  bool wrecked = false;
  int frame = 0;
  const game::TRace& race = *form.Race;
  std::vector<std::vector<double>> distance(game::kEnemySlots);
  std::vector<int> stall(game::kEnemySlots, 0);
  for (; frame < kMaxFrames; ++frame) {
    const uint8_t state = form.ScreenState;
    if (state != app::ssRace && state != app::ssTruckWrecked) break;
    if (state == app::ssTruckWrecked && !wrecked) ++outcome.wrecks;
    wrecked = state == app::ssTruckWrecked;
    for (int32_t i = 0; i < race.EnemyCount && i < game::kEnemySlots; ++i) {
      const game::TEnemyCar* enemy = race.Enemy(i);
      std::vector<double>& d = distance[static_cast<size_t>(i)];
      d.push_back(race.EnemyProgress[static_cast<size_t>(i)]);
      const bool racing = enemy && enemy->Driving;
      if (racing && d.size() > kStallWindow && d.back() - d[d.size() - 1 - kStallWindow] < kStallDistance) {
        ++outcome.stalledFrames;
        outcome.longestStall = std::max(outcome.longestStall, ++stall[static_cast<size_t>(i)]);
      } else {
        stall[static_cast<size_t>(i)] = 0;
      }
    }
    pilot.Step();
    game.RunFrames(1);
  }
  outcome.endState = form.ScreenState;
  outcome.frames = frame;
  outcome.playerFinished = race.RaceFinished;
  outcome.place = race.RaceFinished ? race.FinishPlace : 0;
  outcome.opponents = race.EnemyCount;
  for (int32_t i = 0; i < race.EnemyCount; ++i) {
    if (const game::TEnemyCar* enemy = race.Enemy(i); enemy && enemy->FinishCount > 0)
      ++outcome.opponentsFinished;
  }
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  const int races = argc > 1 ? std::atoi(argv[1]) : 30;
  const uint64_t firstSeed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  if (chdir(KARTOVA_GAME_DIR) != 0) std::perror(KARTOVA_GAME_DIR);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  int withWreck = 0, wrecks = 0, opponents = 0, finishedOpponents = 0, playerFinished = 0, placeSum = 0;
  int stalledFrames = 0, longStalls = 0;
  std::printf("seed  end state  frames  player place  wrecks  opponents finished  stalled s  longest s\n");
  for (int i = 0; i < races; ++i) {
    const uint64_t seed = firstSeed + static_cast<uint64_t>(i);
    const RaceOutcome o = DriveRace(seed);
    std::printf("%4llu  %9d  %6d  %12d  %6d  %d of %d\n", static_cast<unsigned long long>(seed), o.endState,
                o.frames, o.place, o.wrecks, o.opponentsFinished, o.opponents);
    withWreck += o.wrecks > 0 ? 1 : 0;
    wrecks += o.wrecks;
    opponents += o.opponents;
    finishedOpponents += o.opponentsFinished;
    playerFinished += o.playerFinished ? 1 : 0;
    placeSum += o.place;
  }
  std::printf("\n%d level-1 races driven by the autopilot:\n", races);
  std::printf("  races with a wreck:             %d (%d wrecks in all)\n", withWreck, wrecks);
  std::printf("  opponents that crossed the finish line: %d of %d\n", finishedOpponents, opponents);
  std::printf("  opponents stalled:              %.1f s in all; races with a stall over 10 s: %d\n",
              stalledFrames / 90.0, longStalls);
  std::printf("  races the player finished:      %d", playerFinished);
  if (playerFinished > 0)
    std::printf(" (average place %.2f)", static_cast<double>(placeSum) / playerFinished);
  std::printf("\n");
  return 0;
}
