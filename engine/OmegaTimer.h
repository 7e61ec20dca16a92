#pragma once
// The frame timer. It ticks from the application's idle handler: every loop turn it reads the
// high-resolution counter and calls OnTimer when the next frame at TargetFPS is due, never sooner
// than 1/MaxFPS after the last frame; a gap longer than 1/MinFPS counts as exactly that long and
// as a slow frame. In lossy mode an interval timer ticks it instead of the idle loop.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Clock.h"

namespace engine {

class TApplication;
class TTimer;

class TOmegaTimer {
 public:
  // application may be null (tests call Tick by hand); clock must outlive the timer.
  TOmegaTimer(TApplication* application, const platform::Clock& clock);
  ~TOmegaTimer();
  TOmegaTimer(const TOmegaTimer&) = delete;
  TOmegaTimer& operator=(const TOmegaTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  int32_t TargetFPS() const { return targetFPS_; }
  void SetTargetFPS(int32_t value);
  int32_t MinFPS() const { return minFPS_; }
  void SetMinFPS(int32_t value);
  int32_t MaxFPS() const { return maxFPS_; }
  void SetMaxFPS(int32_t value);
  int32_t FPSWarningFrames() const { return fpsWarningFrames_; }
  void SetFPSWarningFrames(int32_t value);
  bool LossyMode() const { return lossyMode_; }
  void SetLossyMode(bool value);

  // The per-frame callback.
  std::function<void()> OnTimer;
  // Re-evaluates how the timer ticks (idle handler or interval timer); call after changing OnTimer.
  void UpdateMode();

  // One idle call. Done is set to False so the loop keeps calling.
  void Tick(bool& done);

  // Time since the last frame in units of one target frame (1.0 = on time).
  float FrameDelta() const { return frameDelta_; }
  float ElapsedSeconds() const { return elapsedSeconds_; }
  // Frames counted in the last full second.
  int32_t FrameRate() const { return frameRate_; }
  bool FPSWarning() const { return fpsWarning_; }
  int32_t SlowFrames() const { return slowFrames_; }
  int64_t TicksPerSecond() const { return ticksPerSecond_; }
  // Counter value at which the next frame may start (the loop rests until then).
  int64_t NextFrameDue() const;

 private:
  void IdleTick(bool& done);

  TApplication* application_;
  const platform::Clock& clock_;
  std::unique_ptr<TTimer> lossyTimer_;
  bool enabled_ = false;
  int32_t targetFPS_ = 0;
  int32_t minFPS_ = 0;
  int32_t maxFPS_ = 0;
  int32_t fpsWarningFrames_ = 0;
  bool lossyMode_ = false;
  bool installed_ = false;

  int64_t ticksPerSecond_ = 1;
  int64_t lastTick_ = 0;
  int64_t now_ = 0;
  float frameDelta_ = 0;
  float elapsedSeconds_ = 0;
  int64_t secondStart_ = 0;
  int32_t frameRate_ = 0;
  int32_t frameCount_ = 0;
  bool fpsWarning_ = false;
  int32_t slowFrames_ = 0;
  int32_t targetTicks_ = 0;
  int32_t minTicks_ = 0;
  int32_t maxTicks_ = 0;
  int32_t timerInterval_ = 0;
};

}  // namespace engine
