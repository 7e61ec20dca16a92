// racepreview: builds a race exactly as the race screen's entry does (HUD, grid, trucks, road,
// walls, scenery, finish line) from a race picture archive and writes its first frame as a PNG,
// drawn headless through the offscreen renderer. For checking the pictures against the road's
// geometry; the race screen's own texts (clock, place, start lights) are not part of it.
//
//   racepreview build/game/Data/data2.oil race.png [--seed N] [--opponents N] [--road-length N]
//               [--scroll FRAMES]
//
// --scroll drives the view up the road at 9 pixels a frame for that many frames first, steering
// toward the next checkpoint (road streaming in, the trucks left standing), to look at the bends.

#include "engine/Application.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaScreen.h"
#include "engine/OmegaSprite.h"
#include "engine/Random.h"
#include "platform/HeadlessBackend.h"
#include "race/Race.h"
#include "race/RaceBuild.h"
#include "world/RoadPart.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char kUsage[] =
    "usage: racepreview RACE_ARCHIVE OUT.png [--seed N] [--opponents N] [--road-length N] [--scroll FRAMES]\n"
    "       racepreview --help | --version\n";

int Usage(const std::string& error) {
  std::fprintf(stderr, "racepreview: %s\n%s", error.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("racepreview %s\n", KARTOVA_VERSION);
      return 0;
    }
  }
  // A word that looks like an option is never taken for a file name.
  for (int i = 1; i < argc && i < 3; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind('-', 0) == 0) return Usage("unknown option " + arg);
  }
  if (argc < 3) return Usage("RACE_ARCHIVE and OUT.png are needed");
  const std::string archive = argv[1];
  const std::string out = argv[2];
  uint64_t seed = 1;
  int32_t opponents = 9;
  int32_t roadLength = 90;
  int32_t scrollFrames = 0;
  for (int i = 3; i < argc; i += 2) {
    const std::string option = argv[i];
    int32_t* target = nullptr;
    if (option == "--opponents") {
      target = &opponents;
    } else if (option == "--scroll") {
      target = &scrollFrames;
    } else if (option == "--road-length") {
      target = &roadLength;
    } else if (option != "--seed") {
      return Usage((option.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + option);
    }
    if (i + 1 >= argc) return Usage(option + " needs a value");
    char* end = nullptr;
    const long value = std::strtol(argv[i + 1], &end, 10);
    if (end == argv[i + 1] || *end != '\0')
      return Usage("bad value for " + option + ": '" + argv[i + 1] + "'");
    if (target != nullptr) {
      *target = static_cast<int32_t>(value);
    } else {
      seed = static_cast<uint64_t>(value);
    }
  }

  platform::HeadlessOptions options;
  options.screenshots = true;
  platform::HeadlessBackend backend(options);
  engine::TApplication app(backend);
  engine::TOmegaScreen screen(&app);
  screen.SetWindow(&backend);
  screen.Initialize();
  screen.SetLinearFilter(true);

  engine::TOmegaImageList pictures;
  if (!pictures.ImageList().LoadFromFile(archive)) {
    std::fprintf(stderr, "racepreview: cannot read %s\n", archive.c_str());
    return 1;
  }
  pictures.SetOmegaScreen(&screen);
  pictures.BuildAll();

  // Sprites go before the pictures they draw.
  engine::TOmegaSprite sprites;
  game::TRace race;
  race.OmegaSprite1 = &sprites;
  race.GameImageList = &pictures;
  race.OmegaImageList1 = &pictures;
  race.OpponentCount = opponents;
  race.RoadLength = roadLength;
  engine::RandSeed(seed);
  game::BuildRace(race);
  constexpr double kScrollPerFrame = 9;
  constexpr double kViewX = 396;
  constexpr double kViewY = 460;
  for (int32_t frame = 0; frame < scrollFrames; ++frame) {
    sprites.FreeDead();
    double aheadX = kViewX;
    for (int32_t k = 1; k <= race.CheckpointCount; ++k) {
      if (race.Checkpoints[k].Y < kViewY - 150) {
        aheadX = race.Checkpoints[k].X;
        break;
      }
    }
    race.ScrollX = std::clamp(kViewX - aheadX, -kScrollPerFrame, kScrollPerFrame);
    race.ScrollY = kScrollPerFrame;
    sprites.UpdateAll(0);
    game::StreamRoad(race);
    game::ScrollCheckpoints(race);
  }
  race.ScrollX = race.ScrollY = 0;

  screen.Clear(0, 0, 0, 255);
  screen.BeginScene();
  sprites.DrawAll();
  const bool saved = backend.SaveScreenshot(out);
  screen.EndScene();
  if (!saved) {
    std::fprintf(stderr, "racepreview: could not write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: %d sprites, %d opponents, road of %d pieces\n", out.c_str(), sprites.Count(),
              race.EnemyCount, race.Road.PieceTotal + 1);
  return 0;
}
