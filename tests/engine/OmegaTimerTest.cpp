// The frame timer's cadence and slow-frame rules, and the interval timer, on a counter we move by hand.

#include "tests/support/SimulatedDisplay.h"

#include "engine/Application.h"
#include "engine/GameTimer.h"
#include "engine/OmegaTimer.h"
#include "engine/Timer.h"
#include "platform/HeadlessBackend.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class ManualClock final : public platform::Clock {
 public:
  static constexpr int64_t kFrequency = 9'000'000;
  int64_t Counter() const override { return now; }
  int64_t CounterFrequency() const override { return kFrequency; }
  uint32_t Milliseconds() const override { return static_cast<uint32_t>(now / (kFrequency / 1000)); }
  void AdvanceSeconds(double s) { now += static_cast<int64_t>(s * kFrequency); }
  int64_t now = 1'000'000;
};

struct TimerRig {
  TimerRig() : timer(nullptr, clock) {
    timer.SetTargetFPS(90);
    timer.SetMinFPS(10);
    timer.SetMaxFPS(120);
    timer.SetFPSWarningFrames(10);
    timer.OnTimer = [this] {
      ++frames;
      drawn += timer.FrameDrawn() ? 'D' : '-';
    };
    timer.SetEnabled(true);
  }
  // The frames of the next tick: 'D' drawn, '-' run without drawing.
  std::string NextTick(double seconds) {
    drawn.clear();
    TickAfter(seconds);
    return drawn;
  }
  void TickAfter(double seconds) {
    clock.AdvanceSeconds(seconds);
    bool done = true;
    timer.Tick(done);
  }
  ManualClock clock;
  engine::TOmegaTimer timer;
  int frames = 0;
  std::string drawn;
};

constexpr double kFrame = 1.0 / 90;

TEST(OmegaTimer, FramesStartAtTheFirstTickOneNinetiethAfterThePrevious) {
  TimerRig rig;
  rig.TickAfter(0.005);  // too early
  EXPECT_EQ(rig.frames, 0);
  rig.TickAfter(0.005);  // 10 ms: still short of 11.1 ms
  EXPECT_EQ(rig.frames, 0);
  rig.TickAfter(0.002);  // 12 ms since the last frame
  EXPECT_EQ(rig.frames, 1);
  EXPECT_NEAR(rig.timer.FrameDelta(), 0.012 * 90, 1e-3);
  // Over one simulated second of 1 ms turns, about 90 frames run.
  for (int i = 0; i < 1000; ++i) rig.TickAfter(0.001);
  EXPECT_GE(rig.frames, 84);
  EXPECT_LE(rig.frames, 91);
  EXPECT_GT(rig.timer.FrameRate(), 80);
}

TEST(OmegaTimer, LongGapsCountAsSlowFramesAndRaiseTheWarningOnTheTenth) {
  TimerRig rig;
  for (int i = 1; i <= 9; ++i) {
    rig.TickAfter(3.0);
    EXPECT_FLOAT_EQ(rig.timer.FrameDelta(), 9.0f);  // MinTicks / TargetTicks, not the real gap
    EXPECT_EQ(rig.timer.SlowFrames(), i);
    EXPECT_FALSE(rig.timer.FPSWarning());
  }
  rig.TickAfter(3.0);
  EXPECT_TRUE(rig.timer.FPSWarning());
  EXPECT_EQ(rig.timer.SlowFrames(), 9);  // stays one below the threshold while slowness lasts
  rig.TickAfter(3.0);
  EXPECT_TRUE(rig.timer.FPSWarning());
  EXPECT_EQ(rig.timer.SlowFrames(), 9);
  rig.TickAfter(1.0 / 90);
  EXPECT_FALSE(rig.timer.FPSWarning());
  EXPECT_EQ(rig.timer.SlowFrames(), 0);
}

TEST(OmegaTimer, FallingBehindRunsTheMissedFramesAndDrawsOnlyTheLast) {
  TimerRig rig;
  EXPECT_EQ(rig.NextTick(4.5 * kFrame), "---D");
  EXPECT_EQ(rig.timer.GameFrames(), 4u);
  // The half frame left over counts towards the next one.
  EXPECT_EQ(rig.NextTick(0.6 * kFrame), "D");
  EXPECT_EQ(rig.NextTick(0.6 * kFrame), "");
  EXPECT_EQ(rig.NextTick(0.5 * kFrame), "D");
  EXPECT_TRUE(rig.timer.FrameDrawn()) << "between ticks the next frame counts as drawn";

  // A display that takes 40 ms a picture: game time keeps its pace, a quarter of the frames shown.
  const uint64_t start = rig.timer.GameFrames();
  int drawnFrames = 0;
  for (int i = 0; i < 100; ++i) {
    const std::string tick = rig.NextTick(0.040);
    ASSERT_FALSE(tick.empty());
    EXPECT_EQ(tick.back(), 'D');
    EXPECT_EQ(tick.find('D'), tick.size() - 1);
    ++drawnFrames;
  }
  EXPECT_NEAR(static_cast<double>(rig.timer.GameFrames() - start), 4.0 * 90, 1.0);  // 4 s of game
  EXPECT_EQ(drawnFrames, 100);
  EXPECT_NEAR(rig.timer.FrameRate(), 25, 1) << "the frame rate counts drawn frames";
  EXPECT_FALSE(rig.timer.FPSWarning());
}

TEST(OmegaTimer, CatchingUpStopsAtOneTenthOfASecondAndBeyondTheGameSlowsDown) {
  TimerRig rig;
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(rig.NextTick(3.0), "--------D") << i;  // 9 frames: 1/MinFPS of game time
    EXPECT_EQ(rig.timer.FPSWarning(), i == 10) << i;
  }
  // The rest of the gap is not owed: the next frame is due one frame later.
  EXPECT_EQ(rig.NextTick(0.5 * kFrame), "");
  EXPECT_EQ(rig.NextTick(0.5 * kFrame), "D");
  EXPECT_FALSE(rig.timer.FPSWarning());

  // Just inside the bound every frame is made up.
  EXPECT_EQ(rig.NextTick(8.5 * kFrame), "-------D");
  EXPECT_EQ(rig.NextTick(0.5 * kFrame), "D");
}

TEST(OmegaTimer, WithoutAMinimumRateThereIsNoCatchingUp) {
  TimerRig rig;
  rig.timer.SetMinFPS(0);
  EXPECT_EQ(rig.NextTick(5 * kFrame), "D");
  EXPECT_EQ(rig.NextTick(kFrame), "D");
  EXPECT_FLOAT_EQ(rig.timer.FrameDelta(), 1.0f);
}

TEST(OmegaTimer, NoTargetRunsAsFastAsTheCapAllowsWithDeltaInSeconds) {
  TimerRig rig;
  rig.timer.SetTargetFPS(0);
  rig.TickAfter(0.005);  // sooner than 1/120 s
  EXPECT_EQ(rig.frames, 0);
  rig.TickAfter(0.004);
  EXPECT_EQ(rig.frames, 1);
  EXPECT_NEAR(rig.timer.FrameDelta(), 0.009, 1e-4);
  EXPECT_NEAR(rig.timer.ElapsedSeconds(), 0.009, 1e-4);
}

TEST(OmegaTimer, FrameRateIsZeroDuringTheFirstSecond) {
  TimerRig rig;
  for (int i = 0; i < 80; ++i) rig.TickAfter(1.0 / 90);
  EXPECT_EQ(rig.timer.FrameRate(), 0);
  for (int i = 0; i < 20; ++i) rig.TickAfter(1.0 / 90);
  EXPECT_GT(rig.timer.FrameRate(), 85);
}

TEST(OmegaTimer, IdleHandlerOnlyWithAHandlerAndLossyModeUsesAnIntervalTimer) {
  platform::HeadlessBackend backend;
  engine::TApplication app(backend);
  engine::TOmegaTimer timer(&app, backend);
  timer.SetTargetFPS(90);
  timer.SetEnabled(true);
  EXPECT_FALSE(static_cast<bool>(app.OnIdle));  // enabled without OnTimer installs nothing

  int frames = 0;
  timer.OnTimer = [&] { ++frames; };
  timer.UpdateMode();
  EXPECT_TRUE(static_cast<bool>(app.OnIdle));
  app.Run(90);
  EXPECT_EQ(frames, 90);  // the headless clock advances exactly one frame per turn

  timer.SetLossyMode(true);
  EXPECT_FALSE(static_cast<bool>(app.OnIdle));
  frames = 0;
  app.Run(90);  // 1 s: a period of 1000 div 90 = 11 ms gives 90 ticks
  EXPECT_EQ(frames, 90);
  timer.SetLossyMode(true);  // the same value still re-evaluates the mode
  EXPECT_FALSE(static_cast<bool>(app.OnIdle));
  timer.SetLossyMode(false);
  EXPECT_TRUE(static_cast<bool>(app.OnIdle));
}

// The game-time timer on a frame timer ticked by hand: ticks per frame run, never per wall second.
struct GameTimerRig : TimerRig {
  GameTimerRig() : raceClock(&timer) {
    raceClock.SetInterval(10);
    raceClock.OnTimer = [this] { ++ticks; };
  }
  engine::TGameTimer raceClock;
  int ticks = 0;
};

TEST(GameTimer, TenTicksOfTenMillisecondsPerNineGameFramesWhateverTheDisplay) {
  GameTimerRig rig;
  rig.raceClock.SetEnabled(true);
  // Switched on between frames: the next frame starts the count.
  std::vector<int> perFrame;
  for (int i = 0; i < 18; ++i) {
    const int before = rig.ticks;
    rig.TickAfter(kFrame);
    perFrame.push_back(rig.ticks - before);
  }
  EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(rig.ticks, 18);

  // A slow display: 40 ms a picture, the clock still counts 100 ticks per 90 game frames.
  rig.ticks = 0;
  const uint64_t start = rig.timer.GameFrames();
  for (int i = 0; i < 50; ++i) rig.TickAfter(0.040);
  const uint64_t frames = rig.timer.GameFrames() - start;
  EXPECT_GE(frames, 2 * 90u - 1);
  EXPECT_NEAR(rig.ticks, static_cast<double>(frames) * 10 / 9, 1.0);

  // A stall (a dragged window) stops the game, and the clock with it: one tick of the frame timer
  // afterwards runs at most 9 frames, a tenth of a second.
  rig.ticks = 0;
  rig.clock.AdvanceSeconds(5.0);
  EXPECT_EQ(rig.ticks, 0);
  rig.TickAfter(0);
  EXPECT_EQ(rig.ticks, 10);
}

TEST(GameTimer, SwitchedOnInsideAFrameItCountsFromThatFrame) {
  GameTimerRig rig;
  int frame = 0;
  std::vector<int> seen;
  rig.timer.OnTimer = [&] {
    ++frame;
    if (frame == 3) rig.raceClock.SetEnabled(true);
    if (frame == 13) rig.raceClock.SetEnabled(false);
    if (frame == 15) rig.raceClock.SetEnabled(true);  // counts anew
    seen.push_back(rig.ticks);
  };
  for (int i = 0; i < 20; ++i) rig.TickAfter(kFrame);
  // Ticks before each frame's handler: none before the start, 1 a frame, 2 before the 12th...
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 11, 11, 12, 13, 14, 15, 16}));

  // A timer whose frame timer is gone, or that has none, never ticks.
  engine::TGameTimer alone(nullptr);
  int aloneTicks = 0;
  alone.OnTimer = [&] { ++aloneTicks; };
  alone.SetEnabled(true);
  alone.Service();
  EXPECT_EQ(aloneTicks, 0);
}

// The loop and the headless clock: a drawing cost makes turns run several game frames, and the
// scripted input still reaches the game frame it names.
TEST(FrameLoop, ScriptedInputKeepsItsGameFrameWhenTurnsCatchUp) {
  for (const double drawCostMs : {0.0, 40.0}) {
    SCOPED_TRACE(drawCostMs);
    platform::HeadlessOptions options;
    options.drawCostMs = drawCostMs;
    platform::HeadlessBackend backend(options);
    engine::TApplication app(backend);
    std::string error;
    platform::Renderer* renderer = backend.OpenWindow({}, error);
    ASSERT_NE(renderer, nullptr) << error;
    engine::TOmegaTimer timer(&app, backend);
    timer.SetTargetFPS(90);
    timer.SetMinFPS(10);
    timer.SetMaxFPS(120);
    std::vector<int64_t> keyFrames;  // the frame each key reached, by its handler
    app.OnFormEvent = [&](const platform::Event& e) {
      if (e.type == platform::Event::Type::KeyDown) keyFrames.push_back(backend.Frame());
    };
    timer.OnTimer = [&] {
      if (timer.FrameDrawn()) renderer->Present();
    };
    timer.UpdateMode();
    timer.SetEnabled(true);
    for (const int64_t frame : {3, 7, 8, 9, 10, 31}) backend.PressKey(frame, 'A');

    app.RunFrames(20);
    EXPECT_EQ(app.Frames(), 20u);
    EXPECT_EQ(backend.Frame(), 19);
    EXPECT_EQ(timer.GameFrames(), 20u);
    app.RunFrames(30);
    EXPECT_EQ(app.Frames(), 50u);
    EXPECT_EQ(keyFrames, (std::vector<int64_t>{3, 7, 8, 9, 10, 31}));
    if (drawCostMs == 0) {
      EXPECT_EQ(app.Turns(), 50u);
      EXPECT_EQ(backend.Recorder()->PresentCount(), 50u);
    } else {
      // 40 ms a picture and one frame a turn: about 4.6 game frames per picture.
      EXPECT_LT(app.Turns(), 15u);
      EXPECT_LT(backend.Recorder()->PresentCount(), 15u);
    }
  }
}

TEST(IntervalTimer, TicksFollowWallClockTimeWithABoundPerTurn) {
  platform::HeadlessBackend backend;
  engine::TApplication app(backend);
  engine::TTimer timer(&app);
  timer.SetInterval(10);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetEnabled(true);
  app.Run(90);  // one second of virtual time
  EXPECT_EQ(ticks, 100);

  // A turn that comes late delivers its pending ticks, at most the bound.
  ticks = 0;
  engine::TTimer late(nullptr);
  late.SetInterval(10);
  late.OnTimer = [&] { ++ticks; };
  late.SetEnabled(true);
  late.Service(0, 1000);
  late.Service(35, 1000);
  EXPECT_EQ(ticks, 3);
  late.Service(35 + 5000, 1000);
  EXPECT_EQ(ticks, 3 + engine::TTimer::kMaxTicksPerTurn);
  late.SetEnabled(false);
  late.Service(10000, 1000);
  EXPECT_EQ(ticks, 3 + engine::TTimer::kMaxTicksPerTurn);
}

// ---- pictures paced by the display ----

// The screen's side, reduced to what the timer sees: a picture held or not, shown with a fraction;
// each present draws for a while and then waits for the simulated display's retrace.
class FakePresenter final : public engine::TFramePresenter {
 public:
  FakePresenter(test_support::SimulatedClock& clock, double rate) : clock_(clock), rate_(rate) {}
  double PacingRate() const override { return rate_; }
  bool PresentBetweenFrames(float fraction) override {
    ++asked;
    if (!holds) return false;
    shown.push_back(static_cast<double>(*frames) - 1 + fraction);
    clock_.now += clock_.drawTicks;
    clock_.WaitForRetrace();
    return true;
  }
  bool holds = true;
  const int* frames = nullptr;
  int asked = 0;
  // What each picture showed, in game frames (the last one run minus one, plus the fraction).
  std::vector<double> shown;

 private:
  test_support::SimulatedClock& clock_;
  double rate_;
};

struct PacedLoop {
  PacedLoop(double rate, double drawMs, double reportedRate)
      : window(clock, reportedRate), app(window), timer(&app, window), presenter(clock, reportedRate) {
    clock.period = static_cast<int64_t>(std::llround(test_support::SimulatedClock::kFrequency / rate));
    clock.drawTicks = test_support::SimulatedClock::Ticks(drawMs);
    timer.SetTargetFPS(90);
    timer.SetMinFPS(10);
    timer.SetMaxFPS(120);
    timer.OnTimer = [this] { ++frames; };
    timer.UpdateMode();
    presenter.frames = &frames;
    timer.SetPresenter(&presenter);
    timer.SetEnabled(true);
  }
  // Turns the loop for that long on the simulated clock. A turn that neither ran a game frame nor
  // showed a picture, woken before the loop's 10 ms look at its events was due, is a spin.
  void RunFor(double seconds) {
    const int64_t end = clock.now + test_support::SimulatedClock::Ticks(seconds * 1000);
    while (clock.now < end) {
      const int64_t rest = window.LastRest();
      const int framesBefore = frames;
      const size_t shownBefore = presenter.shown.size();
      app.ProcessTurn();
      const bool work = frames != framesBefore || presenter.shown.size() != shownBefore;
      if (!work && rest < test_support::SimulatedClock::Ticks(10) && app.Turns() > 1) ++spins;
    }
  }
  int spins = 0;
  test_support::SimulatedClock clock;
  test_support::SimulatedWindow window;
  engine::TApplication app;
  engine::TOmegaTimer timer;
  FakePresenter presenter;
  int frames = 0;
};

TEST(PacedPictures, OnePicturePerRefreshAnEvenStepEachAndTheLoopSleepsBetween) {
  for (const double rate : {60.0, 75.0, 120.0, 144.0, 165.0}) {
    SCOPED_TRACE(rate);
    PacedLoop loop(rate, 1.0, rate);
    loop.RunFor(1);
    const int framesBefore = loop.frames;
    const size_t shownBefore = loop.presenter.shown.size();
    const uint64_t turnsBefore = loop.app.Turns();
    loop.RunFor(2);
    const int frames = loop.frames - framesBefore;
    const auto pictures = static_cast<int>(loop.presenter.shown.size() - shownBefore);
    EXPECT_NEAR(frames, 180, 1);
    EXPECT_NEAR(pictures, 2 * rate, 1);
    // Each turn ran a game frame, showed a picture or rested for the events' 10 ms: none spun.
    EXPECT_EQ(loop.spins, 0);
    EXPECT_LE(loop.app.Turns() - turnsBefore, static_cast<uint64_t>(frames + pictures + 2 * 100));
    // Every picture moved the world on by the same part of a game frame.
    const std::vector<double>& shown = loop.presenter.shown;
    for (size_t i = shownBefore + 1; i < shown.size(); ++i) {
      ASSERT_NEAR(shown[i] - shown[i - 1], 90.0 / rate, 1e-3) << "picture " << i;
    }
  }
}

TEST(PacedPictures, APictureThatMissesItsRetraceMakesTheLoopWakeEarlier) {
  // Drawing takes 3 ms of a 6 ms refresh: more than the loop first leaves for it.
  PacedLoop loop(165, 3.0, 165);
  const int64_t firstLead = loop.timer.PresentLead();
  loop.RunFor(1);
  EXPECT_GE(loop.timer.PresentLead(), test_support::SimulatedClock::Ticks(3.0));
  EXPECT_GT(loop.timer.PresentLead(), firstLead);
  const size_t before = loop.presenter.shown.size();
  loop.RunFor(1);
  EXPECT_NEAR(static_cast<double>(loop.presenter.shown.size() - before), 165, 1);
}

TEST(PacedPictures, NothingHeldOrNoPacingTheGameFramesShowTheirOwnPictures) {
  PacedLoop held(144, 1.0, 144);
  held.presenter.holds = false;
  held.RunFor(1);
  EXPECT_TRUE(held.presenter.shown.empty());
  // Asked once after each turn's game frames, never woken for the display.
  EXPECT_LE(held.presenter.asked, held.frames);
  EXPECT_EQ(held.spins, 0);

  PacedLoop none(144, 1.0, 0);
  none.RunFor(1);
  EXPECT_EQ(none.presenter.asked, 0);
  EXPECT_NEAR(none.frames, 90, 1);
}

}  // namespace
