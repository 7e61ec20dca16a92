// Fill per frame, screen by screen: plays the screenshot program's walk through every screen and, for
// each screen's frame, counts the pixels its quads cover as a multiple of the window (overdraw)
// before and after trimming them to where their pictures have content (invisible quads dropped), and
// times drawing that frame both ways in the offscreen OpenGL renderer (processor time of all
// threads, with the read-back of the picture; median of several draws).
//
//   build/bench/bench_overdraw [draws per frame]

#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/ScreenTour.h"
#include "platform/SdlRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr double kWindowPixels = 800.0 * 600.0;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Draws {
  double overdraw = 0;  // pixels filled per frame / window pixels
  double ms = 0;        // median processor time of one draw
};

// Draws the frame being presented `draws` times with trimming on or off.
Draws Measure(app::GameHarness& game, bool trim, int draws) {
  platform::SdlRenderer& rasteriser = *game.Backend().Rasteriser();
  rasteriser.SetTrimming(trim);
  std::vector<double> times;
  int64_t filled = 0;
  for (int i = 0; i < draws; ++i) {
    const int64_t before = rasteriser.Stats().pixelsFilled;
    const double start = CpuSeconds();
    platform::Image picture;
    game.Backend().Recorder()->ReadPixels(picture);
    times.push_back(CpuSeconds() - start);
    filled = rasteriser.Stats().pixelsFilled - before;
  }
  std::sort(times.begin(), times.end());
  return Draws{static_cast<double>(filled) / kWindowPixels, 1000 * times[times.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  const int draws = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  test_support::ScopedGameFolder folder;
  app::TFormOptions formOptions;
  formOptions.seed = 7;
  platform::HeadlessOptions backendOptions;
  backendOptions.screenshots = true;
  app::GameHarness game(backendOptions, formOptions);
  if (!game.Start() || game.Backend().Rasteriser() == nullptr) {
    std::fprintf(stderr, "bench_overdraw: no offscreen renderer\n");
    return 1;
  }
  game.Backend().Rasteriser()->SetCountPixels(true);
  std::printf("%-28s %6s  %18s  %22s\n", "screen", "quads", "overdraw whole/trim", "ms per draw whole/trim");
  Draws sumWhole, sumTrimmed;
  int screens = 0;
  app::PlayScreenTour(game, [&](const std::string& name) {
    const size_t quads = game.Backend().Recorder()->CurrentFrame().size();
    const Draws whole = Measure(game, false, draws);
    const Draws trimmed = Measure(game, true, draws);
    std::printf("%-28s %6zu  %8.2f %8.2f  %10.2f %10.2f\n", name.c_str(), quads, whole.overdraw,
                trimmed.overdraw, whole.ms, trimmed.ms);
    sumWhole.overdraw += whole.overdraw;
    sumWhole.ms += whole.ms;
    sumTrimmed.overdraw += trimmed.overdraw;
    sumTrimmed.ms += trimmed.ms;
    ++screens;
  });
  if (screens == 0) return 1;
  std::printf("%-28s %6s  %8.2f %8.2f  %10.2f %10.2f\n", "mean over the screens", "",
              sumWhole.overdraw / screens, sumTrimmed.overdraw / screens, sumWhole.ms / screens,
              sumTrimmed.ms / screens);
  return 0;
}
