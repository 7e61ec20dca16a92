// Processor time of one race frame with the full field (nine opponents) on the longest road: the
// whole loop turn of the headless game (the race clock's ticks, the frame's drawing of every sprite
// into the recording renderer, the update of the world and all trucks, the HUD's text), with the
// autopilot at the player's wheel. The frame budget at 90 frames a second is 11.1 ms.
//
//   build/bench/bench_race_frame

#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "race/Player.h"
#include "race/RaceControl.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int32_t kFullField = 9;
constexpr int32_t kLongestRoad = 250;

// A race of the full field, driven past the start lights.
class RaceSession {
 public:
  explicit RaceSession(uint64_t seed) : game_({}, Options(seed)), pilot_(game_.Form()) {
    game_.Start();
    app::TForm1& form = game_.Form();
    test_support::StartCareer(form);
    form.LeaveState(app::ssRace);
    form.Race->OpponentCount = kFullField;
    form.Race->RoadLength = kLongestRoad;
    form.EnterState(app::ssRace);
    while (form.MenuSlideFrame() < game::kAfterStartFrame) Frame();
  }

  void Frame() {
    pilot_.Step();
    game_.RunFrames(1);
  }
  bool Racing() { return game_.Form().ScreenState == app::ssRace && !game_.Form().Race->RaceFinished; }
  app::TForm1& Form() { return game_.Form(); }

 private:
  static app::TFormOptions Options(uint64_t seed) {
    app::TFormOptions o;
    o.seed = seed;
    return o;
  }

  test_support::ScopedGameFolder folder_;
  app::GameHarness game_;
  test_support::Autopilot pilot_;
};

void BM_RaceFrame(benchmark::State& state) {
  uint64_t seed = 1;
  auto session = std::make_unique<RaceSession>(seed);
  int64_t sprites = 0, opponents = 0, frames = 0;
  for (auto _ : state) {
    if (!session->Racing()) {
      state.PauseTiming();
      session.reset();
      session = std::make_unique<RaceSession>(++seed);
      state.ResumeTiming();
    }
    session->Frame();
    sprites += session->Form().OmegaSprite1->Count();
    opponents += session->Form().Race->EnemyCount;
    ++frames;
  }
  state.counters["sprites"] = static_cast<double>(sprites) / static_cast<double>(frames);
  state.counters["opponents"] = static_cast<double>(opponents) / static_cast<double>(frames);
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
