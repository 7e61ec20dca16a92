// screenshots: plays the game headless through every screen, the way a player reaches it (keys,
// clicks and typed text through the platform's input), and writes one PNG per screen, drawn by the
// offscreen OpenGL renderer (only those frames are drawn).
//
//   screenshots GAME_FOLDER OUT_FOLDER
//
// The game runs in a fresh temporary folder whose Data, Sounds and wdata link to GAME_FOLDER's, so
// the settings files it writes touch nothing else. The screens over a race are entered directly
// when no race can be driven yet.

#include "app/GameHarness.h"
#include "app/ScreenTour.h"
#include "platform/HeadlessBackend.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int Run(const fs::path& out) {
  app::TFormOptions formOptions;
  formOptions.seed = 7;
  formOptions.enterWinsRace = true;  // the tour wins its race with Enter
  formOptions.trialDay = 20250101;   // the same time-trial road in every tour
  platform::HeadlessOptions backendOptions;
  backendOptions.screenshots = true;
  app::GameHarness game(backendOptions, formOptions);
  if (!game.Start()) return 1;
  int written = 0;
  app::PlayScreenTour(game, [&](const std::string& name) {
    const std::string file = (out / (name + ".png")).string();
    if (game.Backend().SaveScreenshot(file)) {
      std::printf("%s\n", file.c_str());
      ++written;
    }
  });
  std::printf("%d screenshots\n", written);
  return written > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr char kUsage[] =
      "usage: screenshots GAME_FOLDER OUT_FOLDER\n       screenshots --help | --version\n";
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("screenshots %s\n", KARTOVA_VERSION);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "screenshots: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (argc != 3) {
    std::fprintf(stderr, "screenshots: GAME_FOLDER and OUT_FOLDER are needed\n%s", kUsage);
    return 2;
  }
  std::error_code ec;
  const fs::path gameFolder = fs::absolute(argv[1], ec);
  const fs::path out = fs::absolute(argv[2], ec);
  fs::create_directories(out, ec);
  const fs::path work = fs::temp_directory_path() / ("kartova_screens_" + std::to_string(::getpid()));
  fs::create_directories(work, ec);
  for (const char* name : {"Data", "Sounds", "wdata"}) {
    if (fs::exists(gameFolder / name)) fs::create_directory_symlink(gameFolder / name, work / name, ec);
  }
  const fs::path home = fs::current_path();
  fs::current_path(work);
  const int code = Run(out);
  fs::current_path(home);
  fs::remove_all(work, ec);
  return code;
}
