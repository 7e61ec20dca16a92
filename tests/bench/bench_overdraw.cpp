// Fill per frame, screen by screen: plays the screenshot program's walk through every screen and, for
// each screen's frame, counts the pixels its quads cover as a multiple of the window (overdraw)
// drawn whole, trimmed to one clip around where their pictures have content (invisible quads
// dropped) and trimmed in parts, and times drawing that frame each way in the offscreen OpenGL
// renderer (processor time of all threads, with the read-back of the picture; median of several
// draws, the ways taken in turn).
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

// How a frame's quads are filled.
enum Fill { kWhole, kOneClip, kParts, kFillCount };

void SetFill(platform::SdlRenderer& rasteriser, Fill fill) {
  rasteriser.SetTrimming(fill != kWhole);
  rasteriser.SetTrimmingInParts(fill == kParts);
}

// Draws the frame being presented `draws` times each way, the ways taken in turn so that the load
// of the machine falls on all alike.
std::vector<Draws> Measure(app::GameHarness& game, int draws) {
  platform::SdlRenderer& rasteriser = *game.Backend().Rasteriser();
  std::vector<std::vector<double>> times(kFillCount);
  std::vector<Draws> result(kFillCount);
  for (int i = 0; i < draws; ++i) {
    for (int f = 0; f < kFillCount; ++f) {
      SetFill(rasteriser, static_cast<Fill>(f));
      const int64_t before = rasteriser.Stats().pixelsFilled;
      const double start = CpuSeconds();
      platform::Image picture;
      game.Backend().Recorder()->ReadPixels(picture);
      times[f].push_back(CpuSeconds() - start);
      result[f].overdraw = static_cast<double>(rasteriser.Stats().pixelsFilled - before) / kWindowPixels;
    }
  }
  SetFill(rasteriser, kParts);
  for (int f = 0; f < kFillCount; ++f) {
    std::sort(times[f].begin(), times[f].end());
    result[f].ms = 1000 * times[f][times[f].size() / 2];
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const int draws = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  test_support::ScopedGameFolder folder;
  app::TFormOptions formOptions;
  formOptions.seed = 7;
  formOptions.enterWinsRace = true;  // the tour wins its race with Enter
  platform::HeadlessOptions backendOptions;
  backendOptions.screenshots = true;
  app::GameHarness game(backendOptions, formOptions);
  if (!game.Start() || game.Backend().Rasteriser() == nullptr) {
    std::fprintf(stderr, "bench_overdraw: no offscreen renderer\n");
    return 1;
  }
  game.Backend().Rasteriser()->SetCountPixels(true);
  std::printf("%-26s %5s  %-20s  %-24s\n", "screen", "quads", "overdraw whole/clip/parts",
              "ms per draw whole/clip/parts");
  std::vector<Draws> sum(kFillCount);
  int screens = 0;
  app::PlayScreenTour(game, [&](const std::string& name) {
    const size_t quads = game.Backend().Recorder()->CurrentFrame().size();
    const std::vector<Draws> measured = Measure(game, draws);
    std::printf("%-26s %5zu ", name.c_str(), quads);
    for (const Draws& d : measured) std::printf(" %5.2f", d.overdraw);
    std::printf("  ");
    for (const Draws& d : measured) std::printf(" %7.2f", d.ms);
    std::printf("\n");
    for (int f = 0; f < kFillCount; ++f) {
      sum[f].overdraw += measured[f].overdraw;
      sum[f].ms += measured[f].ms;
    }
    ++screens;
  });
  if (screens == 0) return 1;
  std::printf("%-26s %5s ", "mean over the screens", "");
  for (const Draws& d : sum) std::printf(" %5.2f", d.overdraw / screens);
  std::printf("  ");
  for (const Draws& d : sum) std::printf(" %7.2f", d.ms / screens);
  std::printf("\n");
  return 0;
}
