// The game in a real SDL window (the offscreen driver: no display needed) with a game controller
// plugged in through SDL's virtual joystick: every press goes the whole way a real pad's does,
// SDL's game-controller layer, the window backend, the form's keys and the screens, in real time.

#include "tests/support/GameFolder.h"
#include "tests/support/ScreenFixture.h"
#include "tests/support/VirtualPad.h"

#include "app/Form1.h"
#include "engine/Application.h"
#include "engine/OmegaButton.h"
#include "platform/SdlBackend.h"
#include "race/Catalogues.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace platform::vk;

class GamepadWindowTest : public ::testing::Test {
 protected:
  // Turns of the loop (about one frame each) allowed for one step to show.
  static constexpr int kTurnsPerStep = 400;

  GamepadWindowTest() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    // The offscreen window never has the keyboard focus, and SDL ignores pads of a window without
    // it (a desktop gives the game's window the focus).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    app::TFormOptions options;
    options.seed = 5;
    backend = std::make_unique<platform::SdlBackend>();
    application = std::make_unique<engine::TApplication>(*backend);
    form = std::make_unique<app::TForm1>(*application, options);
  }
  ~GamepadWindowTest() override {
    pad.Detach();
    form.reset();
    application.reset();
    backend.reset();
  }
  void SetUp() override {
    form->FormCreate();
    form->FormShow();
    // SDL unloads its OpenGL side with the window; kept loaded, the sanitizer's leak check can still
    // read what the driver holds.
    test_support::KeepLoadedLibrariesResident();
  }

  template <typename Pred>
  bool Until(Pred pred) {
    for (int i = 0; i < kTurnsPerStep && !pred(); ++i) application->ProcessTurn();
    return pred();
  }
  // A few turns for SDL to read the pad and the game to act.
  void Turns(int n) {
    for (int i = 0; i < n; ++i) application->ProcessTurn();
  }
  int State() const { return form->ScreenState; }

  void Attach() {
    std::string error;
    ASSERT_TRUE(pad.Attach(error)) << error;
  }
  void Hold(SDL_GameControllerButton button, bool down) {
    ASSERT_TRUE(pad.SetButton(button, down)) << SDL_GetError();
    Turns(3);
  }
  void Press(SDL_GameControllerButton button) {
    Hold(button, true);
    Hold(button, false);
  }
  void Stick(SDL_GameControllerAxis axis, Sint16 value) {
    ASSERT_TRUE(pad.SetAxis(axis, value)) << SDL_GetError();
    Turns(3);
  }
  std::string Highlighted() const {
    const engine::TOmegaGUIComponent* w = form->TopScreen()->Highlighted();
    if (w == nullptr) return "";
    const engine::TImageListItem* image = w->StateImage(engine::TOmegaGUIComponent::kStateNormal);
    return image != nullptr ? image->Name : "?";
  }

  test_support::ScopedGameFolder folder;
  std::unique_ptr<platform::SdlBackend> backend;
  std::unique_ptr<engine::TApplication> application;
  std::unique_ptr<app::TForm1> form;
  test_support::VirtualPad pad;
};

TEST_F(GamepadWindowTest, APadPlaysMenusAndARaceThroughSdl) {
  Attach();
  ASSERT_TRUE(Until([&] { return form->PadControls.ConnectedPads() == 1; }));
  // A skips the logos.
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(Until([&] { return State() == app::ssFirstPlayer; }));
  // The name comes from the keyboard (SDL's text event), A leaves the box with it.
  SDL_Event text;
  SDL_zero(text);
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "Alex");
  ASSERT_EQ(SDL_PushEvent(&text), 1) << SDL_GetError();
  Turns(3);
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(Until([&] { return State() == app::ssMainMenu; }));
  EXPECT_EQ(form->PlayerName, "Alex");

  // The D-pad and the stick move the highlight, A presses it, B comes back.
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_TRUE(Until([&] { return Highlighted() == "b_stgame"; })) << Highlighted();
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_TRUE(Until([&] { return Highlighted() == "b_opt"; })) << Highlighted();
  Stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_TRUE(Until([&] { return Highlighted() == "b_stgame"; })) << Highlighted();
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(Until([&] { return State() == app::ssChooseTruck; }));
  const int32_t firstTruck = form->Race->Catalogues.CarIndex;
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  ASSERT_TRUE(Until([&] { return form->Race->Catalogues.CarIndex != firstTruck; }));
  Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  ASSERT_TRUE(Until([&] { return form->Race->Catalogues.CarIndex == firstTruck; }));
  Press(SDL_CONTROLLER_BUTTON_B);
  ASSERT_TRUE(Until([&] { return State() == app::ssMainMenu; }));
  Press(SDL_CONTROLLER_BUTTON_START);  // Start presses too: the highlighted "start game"
  ASSERT_TRUE(Until([&] { return State() == app::ssChooseTruck; }));
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(Until([&] { return State() == app::ssRace; }));

  // In the race: A and the right trigger accelerate, the stick steers, Start pauses.
  Hold(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(form->KeysDown[kUp]);
  Stick(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  EXPECT_TRUE(form->KeysDown[kLeft]);
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 4000);  // back within the dead zone
  EXPECT_FALSE(form->KeysDown[kLeft]);
  EXPECT_FALSE(form->KeysDown[kRight]);
  Hold(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_FALSE(form->KeysDown[kUp]);
  Stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  EXPECT_TRUE(form->KeysDown[kUp]);
  Stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  EXPECT_FALSE(form->KeysDown[kUp]);
  Press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(Until([&] { return State() == app::ssPause; }));
  Press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(Until([&] { return State() == app::ssRace; }));

  // The pad is pulled out with A held: the race pauses and nothing stays pressed.
  Hold(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(form->KeysDown[kUp]);
  pad.Detach();
  ASSERT_TRUE(Until([&] { return State() == app::ssPause; }));
  EXPECT_FALSE(form->KeysDown[kUp]);
  EXPECT_EQ(form->PadControls.ConnectedPads(), 0);
  // Plugged in again, without a restart: Start goes on.
  Attach();
  ASSERT_TRUE(Until([&] { return form->PadControls.ConnectedPads() == 1; }));
  Press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(Until([&] { return State() == app::ssRace; }));
}

}  // namespace
