#include "app/ScreenTour.h"

#include "app/Form1.h"
#include "app/GameHarness.h"
#include "app/ScreenDriver.h"
#include "app/TimeTrial.h"
#include "platform/Backend.h"
#include "race/Player.h"
#include "world/Light.h"

#include <cmath>
#include <cstdio>

namespace app {

namespace {

// Names the next presented frame and hands it to the caller before it is shown.
class Shooter {
 public:
  Shooter(GameHarness& game, const std::function<void(const std::string&)>& shot) : game_(game) {
    game_.Backend().Recorder()->beforePresent = [this, &shot] {
      if (pending_.empty()) return;
      shot(pending_);
      ++taken_;
      pending_.clear();
    };
  }
  ~Shooter() { game_.Backend().Recorder()->beforePresent = nullptr; }
  Shooter(const Shooter&) = delete;
  Shooter& operator=(const Shooter&) = delete;

  // The next picture presented is the screen called name.
  void Arm(const std::string& name) { pending_ = name; }
  // Runs one frame and takes it.
  void Shot(const std::string& name) {
    Arm(name);
    game_.RunFrames(1);
  }
  int Taken() const { return taken_; }

 private:
  GameHarness& game_;
  std::string pending_;
  int taken_ = 0;
};

bool Click(GameHarness& game, const char* image) {
  if (ClickPageButton(game, image)) return true;
  std::fprintf(stderr, "screen tour: no button \"%s\" on screen %d\n", image, game.Form().ScreenState);
  return false;
}

// A plain driver for the tour's time trial: steers for the checkpoint the truck is heading for and keeps to a
// modest speed. Sets the keys for the coming frame.
void SteerAlongRoad(GameHarness& game, double topSpeed = 7) {
  TForm1& form = game.Form();
  const game::TRace& race = *form.Race;
  const game::TPlayer* player = race.Player;
  auto hold = [&form](int key, bool down) {
    if (down && !form.KeysDown[key]) form.FormKeyDown(key);
    if (!down && form.KeysDown[key]) form.FormKeyUp(key);
  };
  const game::TCheckpoint* target = player ? race.Checkpoint(player->NextCheckpoint) : nullptr;
  if (form.ScreenState != ssRace || target == nullptr) {
    for (const int key : {platform::vk::kUp, platform::vk::kLeft, platform::vk::kRight}) hold(key, false);
    return;
  }
  constexpr double kDegrees = 180 / 3.14159265358979;
  const double wanted = std::atan2(target->Y - player->CenterY, target->X - player->CenterX) * kDegrees;
  const double error = std::remainder(wanted - player->BodyAngle, 360.0);
  hold(platform::vk::kRight, error > 2);
  hold(platform::vk::kLeft, error < -2);
  hold(platform::vk::kUp, player->Speed < (std::fabs(error) > 20 ? 3.5 : topSpeed));
}

// Leaves the pointer somewhere harmless, off every button, so no button shows its hover look.
void Park(GameHarness& game) {
  MovePointer(game, 790, 300);
}

}  // namespace

int PlayScreenTour(GameHarness& game, const std::function<void(const std::string&)>& shot) {
  Shooter shooter(game, shot);
  TForm1& form = game.Form();

  game.RunFrames(110);
  shooter.Shot("01_intro_first_logo");
  game.RunFrames(230);
  shooter.Shot("02_intro_second_logo");
  game.RunUntil([&] { return form.ScreenState == ssFirstPlayer; }, 200);
  TypeText(game, "Вася");
  game.RunFrames(5);
  shooter.Shot("03_first_player");
  PressKey(game, platform::vk::kReturn);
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
  TypeText(game, "Дмитрий");
  Park(game);
  shooter.Shot("12_add_player");
  PressKey(game, platform::vk::kReturn);
  TypeText(game, "");
  Click(game, "b_add");
  TypeText(game, "Оля");
  PressKey(game, platform::vk::kReturn);
  PressKey(game, platform::vk::kUp);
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
  FindPageButton(form, "bc_race", x, y);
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
  PressKey(game, 'P');
  Park(game);
  shooter.Shot("17c_pause");
  PressKey(game, 'P');
  PressKey(game, platform::vk::kReturn);  // the race counts as won at once
  int bx = 0, by = 0;
  game.RunUntil([&] { return FindPageButton(form, "bro_next", bx, by); }, 2000);
  Park(game);
  shooter.Shot("17d_race_results");
  Click(game, "bro_next");
  game.RunFrames(60);
  shooter.Shot("17e_next_race");
  form.Race->ClockMinutes = 0;
  form.Race->ClockSeconds = 0;
  form.Race->ClockHundredths = 5;
  game.RunUntil([&] { return form.ScreenState == ssTimeUp; }, 600);
  game.RunFrames(30);
  shooter.Shot("17f_time_up");
  game.RunUntil([&] { return form.ScreenState == ssYourScore; }, 300);
  form.LeaveState(ssYourScore);
  form.SetScreenState(ssRace);

  form.EnterState(ssQuitRace);
  Park(game);
  shooter.Shot("18_quit_race");
  form.LeaveState(ssQuitRace);
  form.Race->Score = 2750;
  form.EnterState(ssGameOver);
  game.RunFrames(10);
  shooter.Shot("19_game_over");
  game.RunUntil([&] { return form.ScreenState == ssYourScore; }, 300);
  game.RunFrames(205);
  Park(game);
  shooter.Shot("20_your_score");
  Click(game, "bro_next");
  Park(game);
  shooter.Shot("21_send_score");
  Click(game, "b_no1");
  Park(game);
  shooter.Shot("22_high_scores_after_game");

  // The time trial: its roads, a run to the finish, then the same road against that run's ghost.
  Click(game, "b_back");
  Click(game, "b_trial");
  Park(game);
  shooter.Shot("23_time_trial");
  PressKey(game, platform::vk::kReturn);
  const bool finished = game.RunUntil(
      [&] {
        SteerAlongRoad(game);
        return form.ScreenState == ssTrialOver;
      },
      90 * 300);
  SteerAlongRoad(game);
  if (finished) {
    game.RunFrames(5);
    Park(game);
    shooter.Shot("24_trial_over");
    // Again, a little slower: the first run's ghost draws ahead.
    PressKey(game, platform::vk::kReturn);
    game.RunUntil(
        [&] {
          SteerAlongRoad(game, 5.5);
          return form.Trial && form.Trial->WorldSteps() >= 400;
        },
        2000);
    SteerAlongRoad(game, 5.5);
    shooter.Shot("25_trial_ghost_race");
  } else {
    std::fprintf(stderr, "screen tour: the time trial's run did not reach the finish\n");
  }

  return shooter.Taken();
}

}  // namespace app
