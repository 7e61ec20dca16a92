// What replays cost: a whole career is played by the autopilot in the headless game (every race
// recorded, as in play), then its replay is checked as the score server's checker does, and the
// program prints
//   - the career's own length (game time of its races) and the checker's time for it, in process and
//     as the real `kartova --verify-replay` (reading the pictures included), and how many times faster
//     than real time that is;
//   - the replay file's size per minute of racing, for this career and for input that changes in
//     every frame (the format's worst case).
// Figures to compare versions by, not a test: it sets no targets.
//
//   build/bench/bench_replay [races driven before the truck stands] [seed] [copy of the career's replay]
// The copy is for profiling the checker on its own (perf record build/game/kartova --verify-replay FILE).

#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayRun.h"
#include "platform/Backend.h"
#include "platform/FileIo.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/resource.h>

namespace {

constexpr double kFramesPerSecond = 90;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time (user and system) of this process or of its finished children, in seconds: on a
// shared machine the wall-clock figure also counts the time spent waiting for a core.
double ProcessorSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A career: the first races driven to the finish, then the truck stands until the clock runs out.
std::string PlayCareer(int drivenRaces, uint64_t seed, int& races, int32_t& score) {
  app::TFormOptions options;
  options.seed = seed;
  options.recordReplays = true;
  app::GameHarness game({}, options);
  if (!game.Start()) return {};
  app::TForm1& form = game.Form();
  test_support::StartCareer(form);
  test_support::Autopilot pilot(form);
  races = 1;
  const auto over = [&] {
    const int s = form.LastEnteredState;
    return s == app::ssGameOver || s == app::ssTimeUp;
  };
  for (int frame = 0; frame < 90 * 60 * 30 && !over(); ++frame) {
    if (form.ScreenState == app::ssRaceOver) {
      pilot.ReleaseAll();
      form.FormKeyDown(platform::vk::kReturn);
      form.FormKeyUp(platform::vk::kReturn);
    } else if (races <= drivenRaces) {
      pilot.Step();
    } else {
      pilot.ReleaseAll();
    }
    const bool before = form.ScreenState == app::ssRaceOver;
    game.RunFrames(1);
    if (before && form.ScreenState == app::ssRace) ++races;
  }
  score = form.Race->Score;
  form.Replays->Flush();
  return form.Replays->LastCareer();
}

}  // namespace

int main(int argc, char** argv) {
  const int driven = argc > 1 ? std::atoi(argv[1]) : 3;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 7;
  test_support::ScopedGameFolder folder;
  int races = 0;
  int32_t score = 0;
  const std::string bytes = PlayCareer(driven, seed, races, score);
  game::TReplay replay;
  std::string error;
  if (bytes.empty() || !game::DecodeReplay(bytes, {}, replay, error)) {
    std::fprintf(stderr, "bench_replay: no career replay: %s\n", error.c_str());
    return 1;
  }
  const double careerSeconds = static_cast<double>(replay.Frames()) / kFramesPerSecond;
  std::printf("career: %d races, %d points, %.1f s of racing (%lld frames)\n", races, score, careerSeconds,
              static_cast<long long>(replay.Frames()));

  const Clock::time_point start = Clock::now();
  const double cpuStart = ProcessorSeconds(RUSAGE_SELF);
  const app::TReplayRunResult result = app::VerifyCareerReplay(replay);
  const double inProcess = SecondsSince(start);
  const double inProcessCpu = ProcessorSeconds(RUSAGE_SELF) - cpuStart;
  std::printf("checker in process: %s, %d points, %.3f s: %.0fx real time (processor %.3f s: %.0fx)\n",
              result.Ok ? "checked" : "refused", result.Score, inProcess, careerSeconds / inProcess,
              inProcessCpu, careerSeconds / inProcessCpu);

  const std::string file = (folder.Path() / "career.kreplay").string();
  std::string writeError;
  platform::WriteFileAtomically(file, bytes, writeError);
  if (argc > 3) platform::WriteFileAtomically(argv[3], bytes, writeError);
  const std::string command =
      std::string(KARTOVA_GAME_DIR) + "/kartova --verify-replay '" + file + "' >/dev/null";
  const Clock::time_point processStart = Clock::now();
  const double childrenStart = ProcessorSeconds(RUSAGE_CHILDREN);
  const int status = std::system(command.c_str());
  const double process = SecondsSince(processStart);
  const double processCpu = ProcessorSeconds(RUSAGE_CHILDREN) - childrenStart;
  std::printf("kartova --verify-replay: exit %d, %.3f s: %.0fx real time (processor %.3f s: %.0fx)\n",
              WEXITSTATUS(status), process, careerSeconds / process, processCpu, careerSeconds / processCpu);

  std::printf("replay file: %zu bytes, %.0f bytes per minute of racing\n", bytes.size(),
              static_cast<double>(bytes.size()) / (careerSeconds / 60));
  // The worst case: a control changes in every frame of a minute.
  game::TReplay worst;
  worst.GameVersion = replay.GameVersion;
  worst.Races.resize(1);
  std::mt19937 draw(1);
  for (int64_t f = 1; f <= 60 * 90; ++f) {
    worst.Races[0].Events.push_back({game::TReplayEventKind::Step, f, static_cast<uint8_t>(draw() & 0x3F),
                                     static_cast<uint8_t>(draw() & 0x3F), 0});
    if (f % game::kReplayCheckInterval == 0)
      worst.Races[0].Events.push_back({game::TReplayEventKind::Check, f, 0, 0, 1});
  }
  std::printf("input changing in every frame: %zu bytes per minute of racing\n",
              game::EncodeReplay(worst).size());
  return result.Ok ? 0 : 1;
}
