// screenshots: plays the game headless through every screen, the way a player reaches it (keys,
// clicks and typed text through the platform's input), and writes one PNG per screen, drawn by the
// offscreen OpenGL renderer.
//
//   screenshots GAME_FOLDER OUT_FOLDER
//
// The game runs in a fresh temporary folder whose Data, Sounds and wdata link to GAME_FOLDER's, so
// the settings files it writes touch nothing else. The screens over a race are entered directly
// when no race can be driven yet.

#include "app/Form1.h"
#include "app/GameHarness.h"
#include "app/ScreenDriver.h"
#include "platform/Backend.h"
#include "world/Light.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Shooter {
 public:
  Shooter(app::GameHarness& game, fs::path out) : game_(game), out_(std::move(out)) {
    game_.Backend().Recorder()->beforePresent = [this] {
      if (pending_.empty()) return;
      const std::string file = (out_ / (pending_ + ".png")).string();
      if (game_.Backend().SaveScreenshot(file)) {
        std::printf("%s\n", file.c_str());
        ++written_;
      }
      pending_.clear();
    };
  }
  // The next picture presented is saved under name.
  void Arm(const std::string& name) { pending_ = name; }
  // Runs one frame and saves it.
  void Shot(const std::string& name) {
    Arm(name);
    game_.RunFrames(1);
  }
  int Written() const { return written_; }

 private:
  app::GameHarness& game_;
  fs::path out_;
  std::string pending_;
  int written_ = 0;
};

bool Click(app::GameHarness& game, const char* image) {
  if (app::ClickPageButton(game, image)) return true;
  std::fprintf(stderr, "screenshots: no button \"%s\" on screen %d\n", image, game.Form().ScreenState);
  return false;
}

// Leaves the pointer somewhere harmless, off every button, so no button shows its hover look.
void Park(app::GameHarness& game) {
  app::MovePointer(game, 790, 300);
}

int Run(const fs::path& out) {
  app::TFormOptions formOptions;
  formOptions.seed = 7;
  platform::HeadlessOptions backendOptions;
  backendOptions.rasterise = true;
  app::GameHarness game(backendOptions, formOptions);
  if (!game.Start()) return 1;
  Shooter shooter(game, out);
  app::TForm1& form = game.Form();

  game.RunFrames(110);
  shooter.Shot("01_intro_first_logo");
  game.RunFrames(230);
  shooter.Shot("02_intro_second_logo");
  game.RunUntil([&] { return form.ScreenState == app::ssFirstPlayer; }, 200);
  app::TypeText(game, "Вася");
  game.RunFrames(5);
  shooter.Shot("03_first_player");
  app::PressKey(game, platform::vk::kReturn);
  Park(game);
  game.RunFrames(2);
  shooter.Shot("04_main_menu");
  // The menu lights glow after a dark while and a slow fade.
  game.RunUntil([&] { return form.MenuLights[0] != nullptr && form.MenuLights[0]->Alpha() > 200; }, 1000);
  shooter.Shot("04_main_menu_lights");

  Click(game, "b_opt");
  Park(game);
  shooter.Shot("05_options");
  Click(game, "b_cancel");

  Click(game, "b_help");
  Park(game);
  shooter.Shot("06_help_1");
  for (const char* name : {"07_help_2", "08_help_3", "09_help_4"}) {
    Click(game, "b_next");
    Park(game);
    shooter.Shot(name);
  }
  Click(game, "b_back");

  Click(game, "b_hiscr");
  Park(game);
  shooter.Shot("10_high_scores");
  Click(game, "b_clrhiscr");
  Park(game);
  shooter.Shot("11_clear_high_scores");
  Click(game, "b_no");
  Click(game, "b_back");

  Click(game, "b_presshere");
  Click(game, "b_add");
  app::TypeText(game, "Дмитрий");
  Park(game);
  shooter.Shot("12_add_player");
  app::PressKey(game, platform::vk::kReturn);
  app::TypeText(game, "");
  Click(game, "b_add");
  app::TypeText(game, "Оля");
  app::PressKey(game, platform::vk::kReturn);
  app::PressKey(game, platform::vk::kUp);
  Park(game);
  game.RunFrames(2);
  shooter.Shot("13_players");
  Click(game, "b_delete");
  Park(game);
  shooter.Shot("14_delete_player");
  Click(game, "b_no");
  Click(game, "b_back2");

  Click(game, "b_stgame");
  Click(game, "bc_next");
  Park(game);
  shooter.Shot("15_choose_truck");
  Click(game, "b_back");

  Click(game, "b_exit");
  Park(game);
  shooter.Shot("16_exit_confirm");
  Click(game, "b_no");

  Click(game, "b_stgame");
  int x = 0, y = 0;
  app::FindPageButton(form, "bc_race", x, y);
  game.Backend().Click(game.Backend().Frame() + 1, x, y);
  shooter.Arm("17_loading");
  game.RunFrames(1);

  // The race: the start lights, a moment of driving, the pause, the results, the next race, time up.
  game.RunFrames(180);
  shooter.Shot("17a_race_start_lights");
  platform::Event up;
  up.type = platform::Event::Type::KeyDown;
  up.key = platform::vk::kUp;
  game.Backend().AddEvent(game.Backend().Frame() + 80, up);  // throttle as the lights go green
  game.RunFrames(200);
  up.type = platform::Event::Type::KeyUp;
  game.Backend().AddEvent(game.Backend().Frame() + 1, up);
  game.RunFrames(1);
  shooter.Shot("17b_race_running");
  app::PressKey(game, 'P');
  Park(game);
  shooter.Shot("17c_pause");
  app::PressKey(game, 'P');
  app::PressKey(game, platform::vk::kReturn);  // the race counts as won at once
  int bx = 0, by = 0;
  game.RunUntil([&] { return app::FindPageButton(form, "bro_next", bx, by); }, 2000);
  Park(game);
  shooter.Shot("17d_race_results");
  Click(game, "bro_next");
  game.RunFrames(60);
  shooter.Shot("17e_next_race");
  form.Race->ClockMinutes = 0;
  form.Race->ClockSeconds = 0;
  form.Race->ClockHundredths = 5;
  game.RunUntil([&] { return form.ScreenState == app::ssTimeUp; }, 600);
  game.RunFrames(30);
  shooter.Shot("17f_time_up");
  game.RunUntil([&] { return form.ScreenState == app::ssYourScore; }, 300);
  form.LeaveState(app::ssYourScore);
  form.ScreenState = app::ssRace;

  form.EnterState(app::ssQuitRace);
  Park(game);
  shooter.Shot("18_quit_race");
  form.LeaveState(app::ssQuitRace);
  form.Race->Score = 2750;
  form.EnterState(app::ssGameOver);
  game.RunFrames(10);
  shooter.Shot("19_game_over");
  game.RunUntil([&] { return form.ScreenState == app::ssYourScore; }, 300);
  game.RunFrames(205);
  Park(game);
  shooter.Shot("20_your_score");
  Click(game, "bro_next");
  Park(game);
  shooter.Shot("21_send_score");
  Click(game, "b_no1");
  Park(game);
  shooter.Shot("22_high_scores_after_game");

  std::printf("%d screenshots\n", shooter.Written());
  return shooter.Written() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: screenshots GAME_FOLDER OUT_FOLDER\n");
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
