// Input as the game sees it: key codes by position, code page 1251 text, scripted runs.

#include "tests/support/ScreenFixture.h"

#include "platform/Codepage.h"
#include "platform/HeadlessBackend.h"
#include "platform/InputScript.h"
#include "platform/KeyMap.h"
#include "platform/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(KeyMap, ScancodesBecomeVirtualKeys) {
  // Scancodes are USB HID usages: A = 4, 1 = 30, Return = 40, Escape = 41, arrows 79..82.
  struct Case {
    int scancode, vk;
  };
  // Letters and digits are tested at both ends of their runs. The digits need care: 0 follows 9 in
  // scancodes (39) but precedes 1 in virtual keys. Scancode 0 stands for a key without a mapping
  // and gives -1.
  const Case cases[] = {{4, 'A'}, {29, 'Z'}, {30, '1'}, {39, '0'}, {40, 13},  {41, 27}, {42, 8},
                        {43, 9},  {44, 32},  {79, 39},  {80, 37},  {81, 40},  {82, 38}, {58, 112},
                        {74, 36}, {77, 35},  {76, 46},  {224, 17}, {225, 16}, {98, 96}, {0, -1}};
  for (const Case& c : cases) EXPECT_EQ(platform::VirtualKeyFromScancode(c.scancode), c.vk) << c.scancode;
}

TEST(Codepage, CyrillicRoundTripAndUnknownCharactersDropped) {
  const std::string utf8 = "Привет, Ёжик! №5";
  const std::string cp = platform::Utf8ToCp1251(utf8);
  // Sixteen characters become sixteen bytes, although most of them take two or three bytes in
  // UTF-8.
  EXPECT_EQ(cp.size(), 16u);
  EXPECT_EQ(static_cast<uint8_t>(cp[0]), 0xCF);  // П
  // Ё lies outside the unbroken run 0xC0 to 0xFF that holds А to я, so it needs a mapping of its
  // own.
  EXPECT_EQ(static_cast<uint8_t>(cp[8]), 0xA8);  // Ё
  EXPECT_EQ(platform::Cp1251ToUtf8(cp), utf8);
  // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
  // one.
  EXPECT_EQ(platform::Utf8ToCp1251("a\xE4\xB8\xAD"
                                   "b"),
            "ab");                                  // a CJK character has no byte
  EXPECT_EQ(platform::Utf8ToCp1251("x\xC3"), "x");  // truncated sequence
}

TEST(InputScript, ParsesEveryCommandAndReportsBadLines) {
  const std::string script =
      "# a comment\n"
      "5 key Enter\n"
      "6 down left\n"
      "9 up 37\n"
      "10 text Вася 2\n"
      "11 click 400 300\n"
      "12 mousedown 1 2 right\n"
      "13 char 8\n"
      "14 close\n";
  std::vector<platform::ScriptedEvent> events;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript(script, events, error)) << error;
  using T = platform::Event::Type;
  // In script order: Enter gives down, character and up; then one down and one up; six characters
  // of text; move, down and up for the click; and one each for mousedown, char and close. That
  // makes 17, and the indexes below follow from it.
  ASSERT_EQ(events.size(), 3u + 1 + 1 + 6 + 3 + 1 + 1 + 1);
  EXPECT_EQ(events[0].frame, 5);
  EXPECT_EQ(events[0].event.type, T::KeyDown);
  EXPECT_EQ(events[1].event.type, T::Char);  // Enter also types its character
  EXPECT_EQ(events[1].event.ch, 13);
  EXPECT_EQ(events[2].event.type, T::KeyUp);
  // The name "left" yields the same code that the next script line writes as the number 37.
  EXPECT_EQ(events[3].event.key, 37);
  // Text arrives as one event per character in code page 1251, not per UTF-8 byte; the space
  // inside it is kept.
  EXPECT_EQ(events[5].event.ch, 0xC2);  // В
  EXPECT_EQ(events[9].event.ch, ' ');
  EXPECT_EQ(events[10].event.ch, '2');
  EXPECT_EQ(events[11].event.type, T::MouseMove);
  EXPECT_EQ(events[13].event.type, T::MouseUp);
  EXPECT_EQ(events[14].event.button, platform::MouseButton::Right);
  EXPECT_EQ(events.back().event.type, T::CloseRequest);

  // In turn: a frame that is no number, an unknown key, an unknown command, a missing coordinate,
  // a character code above one byte, and a negative frame.
  for (const char* bad : {"x key Enter", "3 key Nope", "3 fly", "3 move 1", "3 char 300", "-1 key A"}) {
    std::vector<platform::ScriptedEvent> out;
    EXPECT_FALSE(platform::ParseInputScript(bad, out, error)) << bad;
    EXPECT_EQ(error.rfind("line 1:", 0), 0u) << error;
  }
}

TEST(HeadlessBackend, VirtualClockAdvancesOneFrameAndEventsArriveOnTheirFrame) {
  platform::HeadlessBackend backend;
  // One call schedules both the press and the release on frame 2, as the two polls at the end
  // show.
  backend.PressKey(2, 'A');
  platform::Event e;
  // The first BeginTurn starts frame 0 rather than frame 1, so reaching frame 2 takes three calls.
  backend.BeginTurn();  // frame 0
  const int64_t start = backend.Counter();
  EXPECT_FALSE(backend.PollEvent(e));
  backend.BeginTurn();
  // The counter moves by a fixed step per turn, however long the test really takes.
  EXPECT_EQ(backend.Counter() - start, platform::HeadlessBackend::kTicksPerFrame);
  EXPECT_FALSE(backend.PollEvent(e));
  backend.BeginTurn();  // frame 2
  ASSERT_TRUE(backend.PollEvent(e));
  EXPECT_EQ(e.type, platform::Event::Type::KeyDown);
  ASSERT_TRUE(backend.PollEvent(e));
  EXPECT_EQ(e.type, platform::Event::Type::KeyUp);
  EXPECT_FALSE(backend.PollEvent(e));
}

// Pointer positions far outside the window (a scripted click, a drag past the edge) reach the game
// clamped to the window's pixels, so sprite and tile arithmetic never sees them.
struct PointerCase {
  int x, y;
  // The wanted values assume the default window of 800 x 600 pixels, whose last column is 799 and
  // last row 599.
  int wantX, wantY;
};
// The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so negating
// it would not give an int constant.
constexpr PointerCase kPointerCases[] = {
    {2147483647, 300, 799, 300}, {-2147483647 - 1, -5, 0, 0}, {400, 2147483647, 400, 599},
    {800, 600, 799, 599},        {799, 599, 799, 599},        {0, 0, 0, 0},
    {-1, 250, 0, 250},
};
// SDL scales event positions to the logical size in float, which wraps the extreme values before
// the backend sees them; far-out positions it carries unchanged.
constexpr PointerCase kSdlPointerCases[] = {
    {1000000, 300, 799, 300}, {-1000000, -5, 0, 0}, {400, 1000000, 400, 599}, {800, 600, 799, 599},
    {799, 599, 799, 599},     {0, 0, 0, 0},         {-1, 250, 0, 250},
};

TEST(PointerClamp, HeadlessBackendKeepsThePointerInsideTheWindow) {
  platform::HeadlessBackend backend;
  std::string error;
  ASSERT_NE(backend.OpenWindow(platform::WindowSettings{}, error), nullptr) << error;
  backend.BeginTurn();  // frame 0
  using T = platform::Event::Type;
  for (T type : {T::MouseMove, T::MouseDown, T::MouseUp}) {
    for (const PointerCase& c : kPointerCases) {
      platform::Event in;
      in.type = type;
      in.x = c.x;
      in.y = c.y;
      // Frame 0 is already running, so the event is due at once and the next poll returns it
      // without another BeginTurn.
      backend.AddEvent(0, in);
      platform::Event out;
      ASSERT_TRUE(backend.PollEvent(out));
      EXPECT_EQ(out.x, c.wantX) << c.x;
      EXPECT_EQ(out.y, c.wantY) << c.y;
      // No case wants -1, so a call that left these untouched would fail the checks.
      int x = -1, y = -1;
      backend.MousePosition(x, y);
      EXPECT_EQ(x, c.wantX) << c.x;
      EXPECT_EQ(y, c.wantY) << c.y;
    }
  }
}

TEST(PointerClamp, SdlBackendKeepsThePointerInsideTheWindow) {
  // The real backend on SDL's offscreen driver: no display needed.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  platform::SdlBackend backend;
  std::string error;
  ASSERT_NE(backend.OpenWindow(platform::WindowSettings{}, error), nullptr) << error;
  test_support::KeepLoadedLibrariesResident();
  platform::Event drained;
  // Events from opening the window are taken out first; otherwise the first poll below could
  // return one of them instead of the pushed event.
  while (backend.PollEvent(drained)) {
  }
  Uint32 window = 0;
  // SDL window IDs start at 1, so 0 can mean "not found yet". The pushed events carry the ID found
  // here, which ties them to the backend's window.
  for (Uint32 id = 1; id < 100 && window == 0; ++id) {
    if (SDL_GetWindowFromID(id) != nullptr) window = id;
  }
  for (const PointerCase& c : kSdlPointerCases) {
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      // SDL_Event is a union: motion events are read through one member and button events through
      // another, so only the one matching the type is filled.
      if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window;
        e.motion.x = c.x;
        e.motion.y = c.y;
      } else {
        e.button.windowID = window;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = c.x;
        e.button.y = c.y;
      }
      // SDL_PushEvent returns 1 when the event is queued, 0 when it is filtered out and a negative
      // number on failure, so only 1 will do.
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      // SDL ends one polling round at a marker it queued before this event: poll again.
      platform::Event out;
      bool polled = false;
      // Bounded, so an event that does not arrive fails the assertion below instead of hanging the
      // test.
      for (int round = 0; round < 3 && !polled; ++round) polled = backend.PollEvent(out);
      ASSERT_TRUE(polled) << "event " << type;
      EXPECT_EQ(out.x, c.wantX) << c.x << " event " << type;
      EXPECT_EQ(out.y, c.wantY) << c.y << " event " << type;
    }
  }
  // Pushed events do not change the mouse state SDL keeps itself, so only the range is checked,
  // not the last pushed position. The starting -1 lies outside that range.
  int x = -1, y = -1;
  backend.MousePosition(x, y);
  EXPECT_TRUE(x >= 0 && x < 800 && y >= 0 && y < 600) << x << ", " << y;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
}

}  // namespace
