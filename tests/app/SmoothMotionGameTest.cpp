// Smooth motion in the whole game, in a window on a simulated display whose presents wait for its
// retrace: only the pictures change, never the game; and with smooth motion off the window shows
// exactly the pictures a headless run draws.

#include "tests/support/Autopilot.h"
#include "tests/support/GameFolder.h"
#include "tests/support/SimulatedDisplay.h"

#include "app/Form1.h"
#include "app/GameHarness.h"
#include "app/JsonWriter.h"
#include "engine/Application.h"
#include "engine/Random.h"
#include "race/Race.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test_support::SimulatedClock;

constexpr uint64_t kSeed = 11;
constexpr int32_t kFullField = 9;

app::TFormOptions Options() {
  app::TFormOptions o;
  o.seed = kSeed;
  return o;
}

// The full field's race, entered at once after the start, with the autopilot driving before each
// game frame.
void EnterRace(app::TForm1& form) {
  test_support::StartCareer(form);
  form.LeaveState(app::ssRace);
  form.Race->OpponentCount = kFullField;
  form.EnterState(app::ssRace);
}

std::string RaceDump(const app::TForm1& form) {
  app::JsonWriter json;
  json.BeginObject();
  form.DumpRace(json);
  json.EndObject();
  return json.Text();
}

struct WindowRun {
  std::string race;        // the race's dump after the frames
  int64_t nextRandom = 0;  // the game's next random draw
  uint64_t gameFrames = 0;
  uint64_t betweenFrames = 0;  // pictures shown between game frames
  std::vector<std::vector<platform::RecordedQuad>> pictures;
};

// The race for `frames` game frames in a window on a display of `rate`, where drawing a picture
// takes drawMs before it waits for the retrace.
WindowRun RunInWindow(double rate, double drawMs, bool smooth, int64_t frames) {
  test_support::ScopedGameFolder folder;
  SimulatedClock clock;
  clock.period = static_cast<int64_t>(std::llround(SimulatedClock::kFrequency / rate));
  clock.drawTicks = SimulatedClock::Ticks(drawMs);
  test_support::SimulatedWindow window(clock, rate);
  engine::TApplication application(window);
  app::TForm1 form(application, Options());
  form.FormCreate();
  form.FormShow();
  form.OmegaScreen1->SetSmoothMotion(smooth);
  EnterRace(form);
  test_support::Autopilot pilot(form);
  auto frame = form.OmegaTimer1->OnTimer;
  form.OmegaTimer1->OnTimer = [&] {
    pilot.Step();
    frame();
  };
  WindowRun run;
  window.Renderer().onShown = [&] { run.pictures.push_back(window.Renderer().Recorder().LastFrame()); };
  application.RunFrames(frames);
  window.Renderer().onShown = nullptr;
  form.OmegaTimer1->OnTimer = frame;
  run.race = RaceDump(form);
  run.nextRandom = engine::Random(1 << 30);
  run.gameFrames = application.Frames();
  run.betweenFrames = form.OmegaTimer1->PresentsBetweenFrames();
  return run;
}

TEST(SmoothMotionGame, OnOrOffTheRaceRunsExactlyTheSame) {
  constexpr int64_t kFrames = 900;
  for (const double rate : {60.0, 144.0}) {
    SCOPED_TRACE(rate);
    const WindowRun off = RunInWindow(rate, 2.0, false, kFrames);
    const WindowRun on = RunInWindow(rate, 2.0, true, kFrames);
    EXPECT_EQ(off.gameFrames, static_cast<uint64_t>(kFrames));
    EXPECT_EQ(on.gameFrames, off.gameFrames);
    EXPECT_EQ(on.race, off.race);
    EXPECT_EQ(on.nextRandom, off.nextRandom);
    // And the pictures were paced differently: off, one per game frame at most; on, the display's.
    EXPECT_EQ(off.betweenFrames, 0u);
    EXPECT_GT(on.betweenFrames, static_cast<uint64_t>(kFrames / 90.0 * rate * 0.9));
    EXPECT_LE(off.pictures.size(), static_cast<size_t>(kFrames));
  }
}

bool SameQuads(const std::vector<platform::RecordedQuad>& a, const std::vector<platform::RecordedQuad>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].texture != b[i].texture || !(a[i].blend == b[i].blend) ||
        std::memcmp(a[i].corners, b[i].corners, sizeof a[i].corners) != 0) {
      return false;
    }
  }
  return true;
}

TEST(SmoothMotionGame, OffAWindowShowsExactlyWhatAHeadlessRunDraws) {
  // A display of 90 Hz in step with the game and drawing that costs nothing: every game frame's
  // picture goes out, as in a headless run.
  constexpr int64_t kFrames = 400;
  const WindowRun window = RunInWindow(90, 0, false, kFrames);

  test_support::ScopedGameFolder folder;
  app::GameHarness headless({}, Options());
  ASSERT_TRUE(headless.Start());
  app::TForm1& form = headless.Form();
  EnterRace(form);
  test_support::Autopilot pilot(form);
  std::vector<std::vector<platform::RecordedQuad>> pictures;
  headless.Backend().Recorder()->onPresent = [&] {
    pictures.push_back(headless.Backend().Recorder()->LastFrame());
  };
  for (int64_t i = 0; i < kFrames; ++i) {
    pilot.Step();
    headless.RunFrames(1);
  }
  headless.Backend().Recorder()->onPresent = nullptr;

  EXPECT_EQ(RaceDump(form), window.race);
  ASSERT_EQ(window.pictures.size(), pictures.size());
  size_t differing = 0;
  for (size_t i = 0; i < pictures.size(); ++i)
    differing += SameQuads(window.pictures[i], pictures[i]) ? 0 : 1;
  EXPECT_EQ(differing, 0u);
}

}  // namespace
