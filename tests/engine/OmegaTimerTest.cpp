// The frame timer's cadence and slow-frame rules, and the interval timer, on a counter we move by hand.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/OmegaTimer.h"
#include "engine/Timer.h"
#include "platform/HeadlessBackend.h"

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
    timer.OnTimer = [this] { ++frames; };
    timer.SetEnabled(true);
  }
  void TickAfter(double seconds) {
    clock.AdvanceSeconds(seconds);
    bool done = true;
    timer.Tick(done);
  }
  ManualClock clock;
  engine::TOmegaTimer timer;
  int frames = 0;
};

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

}  // namespace
