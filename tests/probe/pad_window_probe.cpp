// The game in a real window with a gamepad plugged in, for looking at as a player would: SDL's
// virtual game controller stands in for the pad (it lives inside the game's process, so this is a
// stand-in for the game's entry that plugs it in). It plays the way a pad player would, the
// name typed on the keyboard with real X key events (xdotool), and after each step writes a
// picture of the whole X screen (ImageMagick's import) into OUT_FOLDER. It prints each step with
// the screen state and ends 0 when every step showed what it should.
//
//   pad_window_probe OUT_FOLDER      (in the game folder, on an X display)

#include "tests/support/VirtualPad.h"

#include "app/Form1.h"
#include "engine/Application.h"
#include "engine/OmegaButton.h"
#include "platform/SdlBackend.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace {

struct Probe {
  Probe(engine::TApplication& a, app::TForm1& f, std::string folder)
      : application(a), form(f), out(std::move(folder)) {}

  engine::TApplication& application;
  app::TForm1& form;
  std::string out;
  test_support::VirtualPad pad;
  int failures = 0;

  void Turns(int n) {
    for (int i = 0; i < n; ++i) application.ProcessTurn();
  }
  bool Until(const std::function<bool()>& pred, int turns = 600) {
    for (int i = 0; i < turns && !pred(); ++i) application.ProcessTurn();
    return pred();
  }
  void Attach() {
    std::string error;
    if (!pad.Attach(error)) {
      std::fprintf(stderr, "no virtual pad: %s\n", error.c_str());
      std::exit(3);
    }
  }
  void Hold(SDL_GameControllerButton button, bool down) {
    pad.SetButton(button, down);
    Turns(4);
  }
  void Press(SDL_GameControllerButton button) {
    Hold(button, true);
    Hold(button, false);
  }
  void Axis(SDL_GameControllerAxis axis, Sint16 value) {
    pad.SetAxis(axis, value);
    Turns(4);
  }
  // Runs a moment, writes the picture and says whether the step showed what it should.
  void Step(const char* name, bool ok) {
    Turns(45);
    const std::string file = out + "/" + name + ".png";
    const std::string command = "import -window root '" + file + "'";
    const bool saved = std::system(command.c_str()) == 0;
    std::printf("%-24s state %2d  pads %d  %s%s\n", name, form.ScreenState, form.PadControls.ConnectedPads(),
                ok ? "ok" : "NOT AS EXPECTED", saved ? "" : " (no picture)");
    std::fflush(stdout);
    if (!ok) ++failures;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pad_window_probe OUT_FOLDER\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  platform::SdlBackend backend;
  engine::TApplication application(backend);
  app::TFormOptions options;
  options.seed = 4;
  app::TForm1 form(application, options);
  form.FormCreate();
  form.FormShow();
  Probe p(application, form, argv[1]);

  p.Attach();
  p.Step("01_pad_plugged_in", p.Until([&] { return form.PadControls.ConnectedPads() == 1; }));
  p.Press(SDL_CONTROLLER_BUTTON_A);
  p.Step("02_logos_skipped", p.Until([&] { return form.ScreenState == app::ssFirstPlayer; }));
  // The name on the keyboard, as a player types it.
  const bool typed = std::system("xdotool type --delay 80 Alex") == 0;
  p.Turns(30);
  p.Step("03_name_typed", typed);
  p.Press(SDL_CONTROLLER_BUTTON_A);
  p.Step("04_main_menu", p.Until([&] { return form.ScreenState == app::ssMainMenu; }));
  p.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  p.Step("05_highlight_start", form.TopScreen()->Highlighted() != nullptr);
  p.Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  p.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  p.Step("06_stick_to_options", form.TopScreen()->Highlighted() != nullptr);
  p.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  p.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  p.Press(SDL_CONTROLLER_BUTTON_A);
  p.Step("07_truck_screen", p.Until([&] { return form.ScreenState == app::ssChooseTruck; }));
  const int32_t truck = form.Race->Catalogues.CarIndex;
  p.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  p.Step("08_next_truck", p.Until([&] { return form.Race->Catalogues.CarIndex != truck; }));
  p.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  p.Press(SDL_CONTROLLER_BUTTON_A);
  p.Step("09_race_start", p.Until([&] { return form.ScreenState == app::ssRace; }));
  p.Until([&] { return false; }, 300);  // the start lights
  p.Hold(SDL_CONTROLLER_BUTTON_A, true);
  p.Turns(150);
  p.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  p.Turns(20);
  p.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  p.Step("10_driving", form.ScreenState == app::ssRace && form.KeysDown[platform::vk::kUp]);
  p.Press(SDL_CONTROLLER_BUTTON_START);
  p.Step("11_paused_by_start", form.ScreenState == app::ssPause);
  p.Press(SDL_CONTROLLER_BUTTON_START);
  p.Turns(60);
  p.pad.Detach();
  p.Step("12_pulled_out_paused", p.Until([&] { return form.ScreenState == app::ssPause; }));
  p.Attach();
  p.Until([&] { return form.PadControls.ConnectedPads() == 1; });
  p.Press(SDL_CONTROLLER_BUTTON_START);
  p.Hold(SDL_CONTROLLER_BUTTON_A, true);
  p.Turns(60);
  p.Step("13_plugged_in_again", form.ScreenState == app::ssRace);
  p.Hold(SDL_CONTROLLER_BUTTON_A, false);
  p.Press(SDL_CONTROLLER_BUTTON_BACK);
  p.Step("14_in_race_menu", p.Until([&] { return form.ScreenState == app::ssQuitRace; }));
  p.Press(SDL_CONTROLLER_BUTTON_B);
  p.Step("15_back_to_the_race", p.Until([&] { return form.ScreenState == app::ssRace; }));
  p.pad.Detach();
  std::printf("%d step(s) not as expected\n", p.failures);
  return p.failures == 0 ? 0 : 1;
}
