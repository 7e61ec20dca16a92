// Gamepads at the platform's edge: the script's pad commands, a scripted pad that sends nothing
// while unplugged, and a real SDL game controller (SDL's virtual joystick) through the window
// backend's event path: plugged in, buttons, sticks, pulled out, plugged in again.

#include "tests/support/ScreenFixture.h"
#include "tests/support/VirtualPad.h"

#include "platform/HeadlessBackend.h"
#include "platform/InputScript.h"
#include "platform/Pad.h"
#include "platform/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::Event;
using platform::PadAxis;
using platform::PadButton;
using Type = platform::Event::Type;

TEST(PadNames, EveryButtonAndAxisReadsBackFromItsName) {
  for (int i = 0; i < platform::kPadButtonCount; ++i) {
    const auto button = static_cast<PadButton>(i);
    PadButton parsed = PadButton::Count;
    ASSERT_TRUE(platform::ParsePadButton(platform::PadButtonName(button), parsed)) << i;
    EXPECT_EQ(parsed, button);
  }
  for (int i = 0; i < platform::kPadAxisCount; ++i) {
    const auto axis = static_cast<PadAxis>(i);
    PadAxis parsed = PadAxis::Count;
    ASSERT_TRUE(platform::ParsePadAxis(platform::PadAxisName(axis), parsed)) << i;
    EXPECT_EQ(parsed, axis);
  }
  PadButton b{};
  EXPECT_TRUE(platform::ParsePadButton("Select", b));
  EXPECT_EQ(b, PadButton::Back);
  EXPECT_TRUE(platform::ParsePadButton("DPLEFT", b));
  EXPECT_EQ(b, PadButton::DPadLeft);
  EXPECT_FALSE(platform::ParsePadButton("up", b));  // the D-pad's are dpup ...: "pad up" is a release
  PadAxis a{};
  EXPECT_FALSE(platform::ParsePadAxis("trigger", a));
}

TEST(InputScript, PadCommands) {
  const std::string script =
      "1 pad connect\n"
      "2 pad A\n"
      "3 pad down start\n"
      "4 pad up Select\n"
      "5 pad axis leftx -32768\n"
      "6 pad axis righttrigger 32767\n"
      "7 pad disconnect\n";
  std::vector<platform::ScriptedEvent> events;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript(script, events, error)) << error;
  struct Expected {
    int64_t frame;
    Type type;
  };
  const Expected expected[] = {{1, Type::PadAdded},      {2, Type::PadButtonDown}, {2, Type::PadButtonUp},
                               {3, Type::PadButtonDown}, {4, Type::PadButtonUp},   {5, Type::PadAxisMotion},
                               {6, Type::PadAxisMotion}, {7, Type::PadRemoved}};
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].frame, expected[i].frame) << i;
    EXPECT_EQ(events[i].event.type, expected[i].type) << i;
    EXPECT_EQ(events[i].event.pad, 0) << i;
  }
  EXPECT_EQ(events[1].event.padButton, PadButton::A);
  EXPECT_EQ(events[3].event.padButton, PadButton::Start);
  EXPECT_EQ(events[4].event.padButton, PadButton::Back);
  EXPECT_EQ(events[5].event.padAxis, PadAxis::LeftX);
  EXPECT_EQ(events[5].event.value, -32768);
  EXPECT_EQ(events[6].event.padAxis, PadAxis::TriggerRight);
  EXPECT_EQ(events[6].event.value, 32767);

  for (const char* bad :
       {"3 pad", "3 pad jump", "3 pad down", "3 pad down north", "3 pad axis leftx", "3 pad axis leftx 32768",
        "3 pad axis leftx -32769", "3 pad axis tilt 0", "3 pad axis leftx half"}) {
    std::vector<platform::ScriptedEvent> out;
    EXPECT_FALSE(platform::ParseInputScript(bad, out, error)) << bad;
    EXPECT_EQ(error.rfind("line 1:", 0), 0u) << error;
  }
}

TEST(HeadlessBackend, AScriptedPadSendsNothingWhileUnplugged) {
  platform::HeadlessBackend backend;
  std::vector<platform::ScriptedEvent> events;
  std::string error;
  ASSERT_TRUE(
      platform::ParseInputScript("0 pad A\n"
                                 "1 pad connect\n1 pad connect\n1 pad B\n"
                                 "2 pad disconnect\n2 pad disconnect\n2 pad X\n"
                                 "3 pad connect\n3 pad axis lefty 100\n",
                                 events, error))
      << error;
  backend.AddEvents(events);
  std::vector<Type> seen;
  for (int frame = 0; frame < 4; ++frame) {
    backend.BeginTurn();
    Event e;
    while (backend.PollEvent(e)) seen.push_back(e.type);
  }
  // The press before the pad is there, the second plug-in, the second pull-out and the press while
  // it is out never arrive.
  const std::vector<Type> expected = {Type::PadAdded,   Type::PadButtonDown, Type::PadButtonUp,
                                      Type::PadRemoved, Type::PadAdded,      Type::PadAxisMotion};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(backend.PadConnected(0));
}

// The window backend on SDL's offscreen driver with a virtual game controller: everything from the
// device to our events is SDL's own code and ours.
class SdlPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // A window that never has the keyboard focus (no desktop here) would have its pads ignored.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    ASSERT_NE(backend.OpenWindow({}, error), nullptr) << error;
    // SDL unloads its OpenGL side with the window; kept loaded, the sanitizer's leak check can still
    // read what the driver holds.
    test_support::KeepLoadedLibrariesResident();
    Drain();
  }
  void Attach() {
    std::string error;
    ASSERT_TRUE(pad.Attach(error)) << error;
  }

  // Every event the backend has now (SDL reads the pad when it polls).
  std::vector<Event> Drain() {
    std::vector<Event> out;
    Event e;
    while (backend.PollEvent(e)) out.push_back(e);
    return out;
  }
  // Only the pad's events.
  std::vector<Event> PadEvents() {
    std::vector<Event> out;
    for (const Event& e : Drain()) {
      if (e.type >= Type::PadAdded && e.type <= Type::PadAxisMotion) out.push_back(e);
    }
    return out;
  }

  platform::SdlBackend backend;
  test_support::VirtualPad pad;
};

TEST_F(SdlPadTest, AVirtualControllerArrivesAsOurPadEvents) {
  Attach();
  std::vector<Event> events = PadEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, Type::PadAdded);
  const int id = events[0].pad;
  EXPECT_EQ(id, pad.InstanceId());

  // Each SDL button to ours, pressed and let go. (Not the guide button: SDL holds back its quick
  // releases, and the desktop often owns it anyway.)
  struct ButtonCase {
    SDL_GameControllerButton sdl;
    PadButton ours;
  };
  const ButtonCase buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, PadButton::A},
      {SDL_CONTROLLER_BUTTON_B, PadButton::B},
      {SDL_CONTROLLER_BUTTON_X, PadButton::X},
      {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
      {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
      {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DPadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DPadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DPadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DPadRight},
  };
  for (const ButtonCase& c : buttons) {
    for (const bool down : {true, false}) {
      ASSERT_TRUE(pad.SetButton(c.sdl, down)) << SDL_GetError();
      events = PadEvents();
      ASSERT_EQ(events.size(), 1u) << c.sdl;
      EXPECT_EQ(events[0].type, down ? Type::PadButtonDown : Type::PadButtonUp) << c.sdl;
      EXPECT_EQ(events[0].padButton, c.ours) << c.sdl;
      EXPECT_EQ(events[0].pad, id);
    }
  }
  // A button the game has no use for sends nothing.
  ASSERT_TRUE(pad.SetButton(SDL_CONTROLLER_BUTTON_MISC1, true));
  EXPECT_TRUE(PadEvents().empty());

  struct AxisCase {
    SDL_GameControllerAxis sdl;
    PadAxis ours;
    Sint16 value;
  };
  const AxisCase axes[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, PadAxis::LeftX, -32768},
      {SDL_CONTROLLER_AXIS_LEFTY, PadAxis::LeftY, 32767},
      {SDL_CONTROLLER_AXIS_RIGHTX, PadAxis::RightX, 12000},
      {SDL_CONTROLLER_AXIS_RIGHTY, PadAxis::RightY, -5},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, PadAxis::TriggerLeft, 32767},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PadAxis::TriggerRight, 20000},
  };
  for (const AxisCase& c : axes) {
    ASSERT_TRUE(pad.SetAxis(c.sdl, c.value)) << SDL_GetError();
    events = PadEvents();
    ASSERT_EQ(events.size(), 1u) << c.sdl;
    EXPECT_EQ(events[0].type, Type::PadAxisMotion);
    EXPECT_EQ(events[0].padAxis, c.ours) << c.sdl;
    // Triggers come through SDL's mapping scaled from the joystick's whole range to 0..32767.
    const bool trigger = c.ours == PadAxis::TriggerLeft || c.ours == PadAxis::TriggerRight;
    if (trigger) {
      EXPECT_GT(events[0].value, 16384) << c.sdl;
    } else {
      EXPECT_EQ(events[0].value, c.value) << c.sdl;
    }
  }
}

TEST_F(SdlPadTest, PulledOutAndPluggedInAgainWhileTheGameRuns) {
  Attach();
  std::vector<Event> events = PadEvents();
  ASSERT_EQ(events.size(), 1u);
  const int first = events[0].pad;
  ASSERT_TRUE(pad.SetButton(SDL_CONTROLLER_BUTTON_A, true));
  ASSERT_EQ(PadEvents().size(), 1u);
  pad.Detach();
  events = PadEvents();
  // SDL may let go of what was held first; the removal comes last, naming the same pad.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().type, Type::PadRemoved);
  EXPECT_EQ(events.back().pad, first);
  for (const Event& e : events) EXPECT_NE(e.type, Type::PadButtonDown);

  Attach();
  events = PadEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, Type::PadAdded);
  EXPECT_NE(events[0].pad, first);  // a new plug-in, a new number
  ASSERT_TRUE(pad.SetButton(SDL_CONTROLLER_BUTTON_START, true));
  events = PadEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].padButton, PadButton::Start);
  EXPECT_EQ(events[0].pad, pad.InstanceId());
}

}  // namespace
