// Time of one world update: every road piece (ground test of all trucks' sensors), wall (contacts,
// side sensors), bonus (contacts), tile, decoration and the finish line of a race with ten trucks,
// as UpdateAll runs them each frame. The road streams past at 9 pixels a frame, as at full speed,
// with the opponents standing in the picture so that the walls and bonuses near them are tested.
// The frame budget at 90 frames a second is 11.1 ms; the world should take a small part of it.

#include "tests/support/RaceFixture.h"

#include "engine/Random.h"
#include "race/RaceBuild.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr double kScrollPerFrame = 9;

std::unique_ptr<test_support::RaceFixture> NewRace(int32_t roadLength) {
  auto f = std::make_unique<test_support::RaceFixture>();
  f->race.OpponentCount = 9;
  f->race.RoadLength = roadLength;
  f->race.CurveRunMin = 1;  // the hardest, curviest road
  f->race.CurveRunMax = 3;
  game::BuildRace(f->race);
  return f;
}

void BM_WorldUpdate(benchmark::State& state) {
  engine::RandSeed(99);
  auto f = NewRace(250);
  int64_t sprites = 0, frames = 0;
  for (auto _ : state) {
    if (f->race.PieceIndex > f->race.Road.PieceTotal) {
      state.PauseTiming();
      f = NewRace(250);
      state.ResumeTiming();
    }
    f->sprites.FreeDead();
    f->race.ScrollY = kScrollPerFrame;
    f->sprites.UpdateAll(0);
    game::StreamRoad(f->race);
    game::ScrollCheckpoints(f->race);
    sprites += f->sprites.Count();
    ++frames;
  }
  state.counters["sprites"] = static_cast<double>(sprites) / static_cast<double>(frames);
}
BENCHMARK(BM_WorldUpdate)->Unit(benchmark::kMicrosecond);

// The start of a race: everything built, nothing moving yet.
void BM_WorldUpdateOnTheGrid(benchmark::State& state) {
  engine::RandSeed(7);
  auto f = NewRace(250);
  for (auto _ : state) f->sprites.UpdateAll(0);
  state.counters["sprites"] = f->sprites.Count();
}
BENCHMARK(BM_WorldUpdateOnTheGrid)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
