// Gamepads in the game: what each button, stick and trigger stands for in a race and in the menus,
// the stick's dead zone, a pad plugged in and pulled out while the game runs, and a whole career
// played from the main menu to the results and the closing screen with the pad alone.

#include "tests/app/MenuFixture.h"
#include "tests/support/Autopilot.h"

#include "app/Form1.h"
#include "app/PadControls.h"
#include "app/RaceOverScreen.h"
#include "engine/OmegaButton.h"
#include "platform/InputScript.h"
#include "race/Player.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace menu_test {
namespace {

using platform::Event;
using platform::PadAxis;
using platform::PadButton;
using Mode = app::TPadControls::TMode;
using namespace platform::vk;
constexpr int kKeyH = 'H';
constexpr int kKeyP = 'P';

// The mapper alone, with the keys it sends written down.
class PadControlsTest : public ::testing::Test {
 protected:
  PadControlsTest() {
    pad.OnKeyDown = [this](int key) { sent.push_back(key); };
    pad.OnKeyUp = [this](int key) { sent.push_back(-key); };
  }
  void Send(Event::Type type, Mode mode, int padId = 0) {
    Event e;
    e.type = type;
    e.pad = padId;
    pad.HandleEvent(e, mode);
  }
  void Button(PadButton button, bool down, Mode mode, int padId = 0) {
    Event e;
    e.type = down ? Event::Type::PadButtonDown : Event::Type::PadButtonUp;
    e.padButton = button;
    e.pad = padId;
    pad.HandleEvent(e, mode);
  }
  void Axis(PadAxis axis, int value, Mode mode = Mode::Race, int padId = 0) {
    Event e;
    e.type = Event::Type::PadAxisMotion;
    e.padAxis = axis;
    e.value = value;
    e.pad = padId;
    pad.HandleEvent(e, mode);
  }
  // The keys sent since the last call: key codes down, negated up.
  std::vector<int> Sent() { return std::exchange(sent, {}); }

  app::TPadControls pad;
  std::vector<int> sent;
};

TEST_F(PadControlsTest, EachButtonStandsForTheKeyOfItsJobInARaceAndInTheMenus) {
  struct Case {
    PadButton button;
    int race;
    int menu;
  };
  const Case cases[] = {
      {PadButton::A, kUp, kReturn},         // accelerate / press
      {PadButton::B, kDown, kEscape},       // brake and reverse / back
      {PadButton::X, kSpace, 0},            // handbrake
      {PadButton::Y, kKeyH, 0},             // horn
      {PadButton::Start, kKeyP, kReturn},   // pause / press
      {PadButton::Back, kEscape, kEscape},  // the in-race menu / back
      {PadButton::DPadUp, kUp, kUp},
      {PadButton::DPadDown, kDown, kDown},
      {PadButton::DPadLeft, kLeft, kLeft},
      {PadButton::DPadRight, kRight, kRight},
      {PadButton::Guide, 0, 0},
      {PadButton::LeftShoulder, 0, 0},
      {PadButton::RightStick, 0, 0},
  };
  for (const Case& c : cases) {
    for (const Mode mode : {Mode::Race, Mode::Menu}) {
      const int key = mode == Mode::Race ? c.race : c.menu;
      Button(c.button, true, mode);
      Button(c.button, false, mode);
      const std::vector<int> expected = key == 0 ? std::vector<int>{} : std::vector<int>{key, -key};
      EXPECT_EQ(Sent(), expected) << platform::PadButtonName(c.button)
                                  << (mode == Mode::Race ? " race" : " menu");
    }
  }
}

TEST_F(PadControlsTest, SticksAndTriggersHaveADeadZoneAndDoNotChatter) {
  // Left stick across: a rest off-centre does nothing; past half way steers; it lets go only below
  // a quarter, so a wavering stick does not press again and again.
  struct Step {
    PadAxis axis;
    int value;
    std::vector<int> sent;
  };
  const Step steps[] = {
      {PadAxis::LeftX, 7000, {}},
      {PadAxis::LeftX, 16383, {}},
      {PadAxis::LeftX, 16384, {kRight}},
      {PadAxis::LeftX, 32767, {}},
      {PadAxis::LeftX, 9000, {}},   // still held
      {PadAxis::LeftX, 17000, {}},  // not pressed again
      {PadAxis::LeftX, 8191, {-kRight}},
      {PadAxis::LeftX, -32768, {kLeft}},  // the far end that has no positive twin
      {PadAxis::LeftX, 32767, {-kLeft, kRight}},
      {PadAxis::LeftX, 0, {-kRight}},
      // Up and down on the stick do not drive (they would speed the truck up by accident).
      {PadAxis::LeftY, -32768, {}},
      {PadAxis::LeftY, 0, {}},
      {PadAxis::RightX, 32767, {}},
      // Triggers rest at 0.
      {PadAxis::TriggerRight, 10000, {}},
      {PadAxis::TriggerRight, 30000, {kUp}},
      {PadAxis::TriggerRight, 9000, {}},
      {PadAxis::TriggerRight, 0, {-kUp}},
      {PadAxis::TriggerLeft, 32767, {kDown}},
      {PadAxis::TriggerLeft, 0, {-kDown}},
  };
  int i = 0;
  for (const Step& s : steps) {
    Axis(s.axis, s.value);
    EXPECT_EQ(Sent(), s.sent) << "step " << i << ": " << platform::PadAxisName(s.axis) << " " << s.value;
    ++i;
  }
  // In the menus the stick moves the highlight all four ways and the triggers do nothing.
  Axis(PadAxis::LeftY, -20000, Mode::Menu);
  Axis(PadAxis::LeftY, 20000, Mode::Menu);
  Axis(PadAxis::LeftY, 0, Mode::Menu);
  Axis(PadAxis::TriggerRight, 32767, Mode::Menu);
  EXPECT_EQ(Sent(), (std::vector<int>{kUp, -kUp, kDown, -kDown}));
}

TEST_F(PadControlsTest, AKeyStaysDownWhileAnythingHoldsItAndGoesUpAsItWentDown) {
  // The D-pad and the stick both steer left: the key stays down until both let go.
  Button(PadButton::DPadLeft, true, Mode::Race);
  Axis(PadAxis::LeftX, -32768);
  Button(PadButton::DPadLeft, false, Mode::Race);
  EXPECT_EQ(Sent(), std::vector<int>{kLeft});
  EXPECT_TRUE(pad.Holds(kLeft));
  Axis(PadAxis::LeftX, 0);
  EXPECT_EQ(Sent(), std::vector<int>{-kLeft});
  // Two pads: the same.
  Button(PadButton::A, true, Mode::Race, 1);
  Button(PadButton::A, true, Mode::Race, 2);
  Button(PadButton::A, false, Mode::Race, 1);
  EXPECT_EQ(Sent(), std::vector<int>{kUp});
  Button(PadButton::A, false, Mode::Race, 2);
  EXPECT_EQ(Sent(), std::vector<int>{-kUp});
  // A pressed in the menus (Enter) and let go in the race that it started lets go of Enter, not of
  // the accelerator; a second press while held (a repeated event) counts once.
  Button(PadButton::A, true, Mode::Menu);
  Button(PadButton::A, true, Mode::Menu);
  Button(PadButton::A, false, Mode::Race);
  EXPECT_EQ(Sent(), (std::vector<int>{kReturn, -kReturn}));
  // A release with nothing held sends nothing.
  Button(PadButton::B, false, Mode::Race);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PadControlsTest, APadPulledOutLetsGoOfEverythingItHeld) {
  Send(Event::Type::PadAdded, Mode::Race, 4);
  Send(Event::Type::PadAdded, Mode::Race, 5);
  EXPECT_EQ(pad.ConnectedPads(), 2);
  Button(PadButton::A, true, Mode::Race, 4);
  Axis(PadAxis::LeftX, 32767, Mode::Race, 4);
  Button(PadButton::X, true, Mode::Race, 5);
  Sent();
  Send(Event::Type::PadRemoved, Mode::Race, 4);
  std::vector<int> sent = Sent();
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<int>{-kRight, -kUp}));
  EXPECT_TRUE(pad.Holds(kSpace));  // the other pad's
  EXPECT_EQ(pad.ConnectedPads(), 1);
  // A second removal, or one of a pad never seen, does nothing.
  Send(Event::Type::PadRemoved, Mode::Race, 4);
  Send(Event::Type::PadRemoved, Mode::Race, 9);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(pad.ConnectedPads(), 1);
}

// The whole game with a scripted pad (pad 0), as the headless runner's `pad` commands play it.
class GamepadTest : public MenuFixture {
 protected:
  int64_t Next() { return game.Backend().Frame() + 1; }
  void SendNext(Event::Type type) {
    Event e;
    e.type = type;
    game.Backend().AddEvent(Next(), e);
  }
  void Connect() {
    SendNext(Event::Type::PadAdded);
    game.RunFrames(1);
  }
  void Disconnect() {
    SendNext(Event::Type::PadRemoved);
    game.RunFrames(1);
  }
  // Press and release in the next frame, then run it.
  void Pad(PadButton button) {
    std::vector<platform::ScriptedEvent> events;
    platform::AppendPadPress(events, Next(), button);
    game.Backend().AddEvents(events);
    game.RunFrames(1);
  }
  // Held or let go from the next frame on (not run).
  void Hold(PadButton button, bool down) {
    Event e;
    e.type = down ? Event::Type::PadButtonDown : Event::Type::PadButtonUp;
    e.padButton = button;
    game.Backend().AddEvent(Next(), e);
  }
  void Axis(PadAxis axis, int value) {
    Event e;
    e.type = Event::Type::PadAxisMotion;
    e.padAxis = axis;
    e.value = value;
    game.Backend().AddEvent(Next(), e);
  }
  // A stick pushed all the way and let go again.
  void Flick(PadAxis axis, int value) {
    Axis(axis, value);
    game.RunFrames(1);
    Axis(axis, 0);
    game.RunFrames(1);
  }
  std::string Highlighted() {
    const engine::TOmegaGUIComponent* w = Form().TopScreen()->Highlighted();
    if (w == nullptr) return "";
    const engine::TImageListItem* image = w->StateImage(engine::TOmegaGUIComponent::kStateNormal);
    return image != nullptr ? image->Name : "?";
  }
  // Moves the highlight down to the button showing image; false when it is not among the first few.
  bool HighlightDownTo(const std::string& image) {
    for (int i = 0; i < app::TScreen::kPageButtonSlots && Highlighted() != image; ++i)
      Pad(PadButton::DPadDown);
    return Highlighted() == image;
  }
  // The autopilot's keys on the pad: A and B for the pedals, the stick to steer.
  void DriveWithThePad(test_support::Autopilot& driver) {
    driver.Output = [this](int key, bool down) {
      if (key == kUp) Hold(PadButton::A, down);
      if (key == kDown) Hold(PadButton::B, down);
      if (key == kLeft) steer_ = down ? -1 : (steer_ == -1 ? 0 : steer_);
      if (key == kRight) steer_ = down ? 1 : (steer_ == 1 ? 0 : steer_);
      if (key == kLeft || key == kRight) Axis(PadAxis::LeftX, steer_ * platform::kPadAxisMax);
    };
  }

  int steer_ = 0;
};

TEST_F(GamepadTest, ACareerFromTheMainMenuToTheResultsWithThePadAlone) {
  auto runUntilState = [&](int state, int frames) {
    return game.RunUntil([&] { return State() == state; }, frames);
  };
  Connect();
  Pad(PadButton::A);  // the logos
  game.RunFrames(1);
  ASSERT_EQ(State(), app::ssFirstPlayer);
  // The one thing the keyboard does: the name. A leaves the box with it.
  Type("Alex");
  Pad(PadButton::A);
  ASSERT_EQ(State(), app::ssMainMenu);
  ASSERT_EQ(Form().PlayerName, "Alex");

  // From here on, the pad alone. The D-pad and the stick move the highlight; B comes back.
  Pad(PadButton::DPadDown);
  EXPECT_EQ(Highlighted(), "b_stgame");
  Flick(PadAxis::LeftY, platform::kPadAxisMax);
  EXPECT_EQ(Highlighted(), "b_opt");
  Pad(PadButton::A);
  ASSERT_EQ(State(), app::ssOptions);
  Pad(PadButton::B);
  ASSERT_EQ(State(), app::ssMainMenu);
  ASSERT_TRUE(HighlightDownTo("b_stgame"));
  Pad(PadButton::A);
  ASSERT_EQ(State(), app::ssChooseTruck);
  // The truck screen: the D-pad and the stick page through the trucks.
  const int32_t firstTruck = Form().Race->Catalogues.CarIndex;
  Pad(PadButton::DPadRight);
  EXPECT_NE(Form().Race->Catalogues.CarIndex, firstTruck);
  Flick(PadAxis::LeftX, platform::kPadAxisMin);
  EXPECT_EQ(Form().Race->Catalogues.CarIndex, firstTruck);
  Pad(PadButton::DPadRight);
  Pad(PadButton::A);  // the truck shown is available: race
  ASSERT_EQ(State(), app::ssRace);

  // The first race, driven on the pad.
  test_support::Autopilot driver(Form());
  DriveWithThePad(driver);
  for (int i = 0; i < 90 * 90 && (State() == app::ssRace || State() == app::ssTruckWrecked); ++i) {
    driver.Step();
    game.RunFrames(1);
  }
  driver.ReleaseAll();
  game.RunFrames(1);
  ASSERT_EQ(State(), app::ssRaceOver);
  EXPECT_GE(Form().Race->FinishPlace, 1);
  // A before the bonus is counted does nothing; once the button is there it goes on.
  Pad(PadButton::A);
  EXPECT_EQ(State(), app::ssRaceOver);
  ASSERT_TRUE(game.RunUntil(
      [&] {
        return Form().FindScreen<app::TRaceOverScreen>() != nullptr &&
               Form().FindScreen<app::TRaceOverScreen>()->NextRaceButton->Visible;
      },
      2000));
  Pad(PadButton::A);
  ASSERT_EQ(State(), app::ssRace);
  EXPECT_EQ(Form().Race->Level, 2);

  // The second race: Start pauses and goes on, Back opens the in-race menu and B leaves it.
  Pad(PadButton::Start);
  EXPECT_EQ(State(), app::ssPause);
  Pad(PadButton::Start);
  EXPECT_EQ(State(), app::ssRace);
  Pad(PadButton::Back);
  EXPECT_EQ(State(), app::ssQuitRace);
  Pad(PadButton::B);
  EXPECT_EQ(State(), app::ssRace);
  // Then the clock runs out while the truck stands.
  ASSERT_TRUE(runUntilState(app::ssYourScore, 90 * 200));
  const int score = Form().Race->Score;
  ASSERT_GT(score, 0);
  ASSERT_TRUE(game.RunUntil(
      [&] {
        return Form().TopScreen()->PageButtons[0] != nullptr && Form().TopScreen()->PageButtons[0]->Visible;
      },
      400));
  Pad(PadButton::A);
  ASSERT_EQ(State(), app::ssSendScore);
  // "No": the page's first button, where the D-pad goes first.
  Pad(PadButton::DPadDown);
  Pad(PadButton::A);
  ASSERT_EQ(State(), app::ssHighScores) << "the first race's bonus enters the table";
  Pad(PadButton::B);
  ASSERT_EQ(State(), app::ssMainMenu);
  // Back is back here too: the exit question, A says yes, and A on the closing screen once it may.
  Pad(PadButton::Back);
  ASSERT_EQ(State(), app::ssExitConfirm);
  Pad(PadButton::A);
  ASSERT_EQ(State(), app::ssExitScreen);
  ASSERT_TRUE(game.RunUntil([&] { return Form().ExitScreen->HoldFrames == 0; }, 1000));
  game.RunFrames(1);
  Pad(PadButton::A);
  EXPECT_TRUE(game.Finished());
  EXPECT_TRUE(game.Backend().MessageBoxes().empty());
  EXPECT_EQ(Form().OmegaGUI1->ButtonPresses, 0u);  // not one click

  app::GameHarness next({}, Options());
  ASSERT_TRUE(next.Start());
  EXPECT_EQ(next.Form().PlayerName, "Alex");
  EXPECT_EQ(next.Form().Race->Score, score);
}

TEST_F(GamepadTest, APadPulledOutPausesTheRaceAndIsTakenBackWhenPluggedIn) {
  ToMainMenu();
  // Without a pad, pad buttons do nothing (the scripted pad is not there yet).
  Pad(PadButton::A);
  EXPECT_EQ(State(), app::ssMainMenu);
  Connect();
  EXPECT_EQ(Form().PadControls.ConnectedPads(), 1);
  // Pulled out on a menu: nothing happens but the pad's going.
  Disconnect();
  EXPECT_EQ(State(), app::ssMainMenu);
  EXPECT_EQ(Form().PadControls.ConnectedPads(), 0);
  Connect();
  Pad(PadButton::A);
  ASSERT_EQ(State(), app::ssChooseTruck);
  Pad(PadButton::A);
  ASSERT_EQ(State(), app::ssRace);
  ASSERT_TRUE(game.RunUntil([&] { return Form().Race->Player->ControlEnabled; }, 1000));

  // Accelerating on the pad; the pad goes: the accelerator is let go and the race waits.
  Hold(PadButton::A, true);
  game.RunFrames(30);
  EXPECT_TRUE(Form().KeysDown[kUp]);
  const double speed = Form().Race->Player->Speed;
  EXPECT_GT(speed, 0);
  Disconnect();
  EXPECT_EQ(State(), app::ssPause);
  EXPECT_FALSE(Form().KeysDown[kUp]);
  EXPECT_FALSE(Form().RaceTimer->Enabled());
  // Buttons of the pad that is not there do not arrive.
  Pad(PadButton::Start);
  game.RunFrames(5);
  EXPECT_EQ(State(), app::ssPause);
  // Plugged in again: Start goes on, and the truck is not still accelerating.
  Connect();
  EXPECT_EQ(State(), app::ssPause);
  Pad(PadButton::Start);
  EXPECT_EQ(State(), app::ssRace);
  EXPECT_TRUE(Form().RaceTimer->Enabled());
  game.RunFrames(60);
  EXPECT_LT(Form().Race->Player->Speed, speed) << "the accelerator stays let go";
  // Pulled out while paused: it stays paused.
  Pad(PadButton::Start);
  ASSERT_EQ(State(), app::ssPause);
  Disconnect();
  EXPECT_EQ(State(), app::ssPause);
  EXPECT_TRUE(game.Backend().MessageBoxes().empty());
}

TEST_F(GamepadTest, TheNameBoxIsLeftWithANameTypedOnTheKeyboardAndTheHornAndHandbrakeWork) {
  Connect();
  Pad(PadButton::A);
  game.RunFrames(1);
  ASSERT_EQ(State(), app::ssFirstPlayer);
  // A with an empty box adds nobody.
  Pad(PadButton::A);
  EXPECT_EQ(State(), app::ssFirstPlayer);
  Type("Оля");
  Pad(PadButton::A);
  ASSERT_EQ(State(), app::ssMainMenu);
  EXPECT_EQ(Form().PlayerName, Cp("Оля"));
  Pad(PadButton::A);
  Pad(PadButton::A);
  ASSERT_EQ(State(), app::ssRace);
  ASSERT_TRUE(game.RunUntil([&] { return Form().Race->Player->ControlEnabled; }, 1000));
  // X is the handbrake: it holds the truck back even with the accelerator down. Y is the horn.
  Hold(PadButton::A, true);
  game.RunFrames(60);
  const double speed = Form().Race->Player->Speed;
  ASSERT_GT(speed, 1);
  Hold(PadButton::X, true);
  game.RunFrames(10);
  EXPECT_TRUE(Form().KeysDown[kSpace]);
  EXPECT_LT(Form().Race->Player->Speed, speed);
  Hold(PadButton::X, false);
  Hold(PadButton::A, false);
  game.RunFrames(1);
  EXPECT_FALSE(Form().KeysDown[kSpace]);
  Hold(PadButton::Y, true);
  game.RunFrames(1);
  EXPECT_TRUE(Form().KeysDown[kKeyH]);
  Hold(PadButton::Y, false);
  game.RunFrames(1);
  EXPECT_FALSE(Form().KeysDown[kKeyH]);
  EXPECT_EQ(State(), app::ssRace);
}

}  // namespace
}  // namespace menu_test
