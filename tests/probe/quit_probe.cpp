// A stand-in for the game's entry, for the quit-signal tests: the whole headless game with the real
// signal handlers, brought to the moment a score is being sent to the server named on the command
// line (which never answers). It prints "pending" and then plays on, a frame a millisecond, until a
// signal ends it; the exit code is the game's.
//
//   quit_probe HOST:PORT

#include "app/Form1.h"
#include "app/GameHarness.h"
#include "app/ScreenDriver.h"
#include "platform/Signals.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quit_probe HOST:PORT\n");
    return 2;
  }
  platform::InstallQuitSignalHandlers();
  app::TFormOptions options;
  options.seed = 2;
  options.scoreServerHost = argv[1];
  app::GameHarness game({}, options);
  if (!game.Start()) return 3;
  app::TForm1& form = game.Form();
  form.Profiles.Add("Probe");
  form.PlayerName = form.Profiles.CurrentName();
  form.LeaveState(app::ssIntro);
  form.EnterState(app::ssMainMenu);
  game.RunFrames(1);
  if (!app::ClickPageButton(game, "b_stgame") || !app::ClickPageButton(game, "bc_race")) return 4;
  // The career ends at once with a score; the final score, then the question.
  form.Race->Score = 120;
  form.EnterState(app::ssGameOver);
  int x = 0, y = 0;
  if (!game.RunUntil([&] { return app::FindPageButton(form, "bro_next", x, y); }, 1000)) return 5;
  if (!app::ClickPageButton(game, "bro_next") || !app::ClickPageButton(game, "b_yes1")) return 6;
  std::printf("pending\n");
  std::fflush(stdout);
  while (!game.Finished()) {
    game.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return game.ExitCode();
}
