#pragma once
// The frame timer. It ticks from the application's idle handler: every loop turn it reads the
// high-resolution counter and calls OnTimer when the next frame at TargetFPS is due, never sooner
// than 1/MaxFPS after the last frame; a gap longer than 1/MinFPS counts as exactly that long and
// as a slow frame. In lossy mode an interval timer ticks it instead of the idle loop.
//
// Game time is kept apart from drawing: OnTimer runs one game frame of 1/TargetFPS second, and a
// tick that finds several frames due (a slow display) runs them back to back, only the last of them
// drawn (FrameDrawn), so the game keeps its speed while fewer pictures are shown. A gap counts as
// at most 1/MinFPS second, so one drawn frame catches up at most MinFPS' worth of game frames
// (9 at 90 and 10); beyond that the game slows down.
//
// With a presenter whose pictures are paced by the display (smooth motion in a window that waits
// for the retrace), the loop also wakes for the display: shortly before each retrace it shows the
// last game frame's picture blended by the fraction of a game frame that has passed since that frame
// was due, and it sleeps between times (a present that waits for the retrace ends on it, which
// keeps the wake-ups in step with the display). Game frames still run when due and stay exactly as
// they are; without such a presenter every picture is shown by its game frame, as before.

#include "engine/FramePresenter.h"
#include "platform/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class TApplication;
class TGameTimer;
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
  // Drawn frames counted in the last full second.
  int32_t FrameRate() const { return frameRate_; }
  // Whether the game frame OnTimer is running now will be drawn: false for the frames a tick runs
  // to catch up before its last one (they must submit nothing to the renderer).
  bool FrameDrawn() const { return frameDrawn_; }
  // Game frames run to the end so far: the game's own clock, in frames.
  uint64_t GameFrames() const { return gameFrames_; }
  // Timers that count game time; each is serviced just before every game frame.
  void AddGameTimer(TGameTimer* timer);
  void RemoveGameTimer(TGameTimer* timer);
  bool FPSWarning() const { return fpsWarning_; }
  int32_t SlowFrames() const { return slowFrames_; }
  int64_t TicksPerSecond() const { return ticksPerSecond_; }
  // Counter value at which the next frame may start (the loop rests until then).
  int64_t NextFrameDue() const;

  // Shows pictures between game frames (the screen); null: none.
  void SetPresenter(TFramePresenter* presenter) { presenter_ = presenter; }
  // Pictures shown between game frames so far, and the fraction of a game frame the last one was
  // blended by.
  uint64_t PresentsBetweenFrames() const { return presents_; }
  float LastPresentFraction() const { return lastFraction_; }
  // While a picture is held: the counter value of the next one. -1 otherwise.
  int64_t NextPresentDue() const { return holding_ ? nextPresent_ : -1; }
  // How long before the display's retrace the loop wakes to show a picture, in counter ticks.
  int64_t PresentLead() const { return lead_; }

 private:
  // Runs up to count game frames, only the last one drawn; returns how many ran.
  int32_t RunGameFrames(int32_t count);
  // Shows the held picture when the display is due for one, and plans the next.
  void PresentForDisplay(bool ranFrames);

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
  bool frameDrawn_ = true;
  uint64_t gameFrames_ = 0;
  std::vector<TGameTimer*> gameTimers_;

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

  TFramePresenter* presenter_ = nullptr;
  bool pacing_ = false;   // pictures are paced by the display
  bool holding_ = false;  // the presenter holds a picture to show again at the next refresh
  int64_t nextPresent_ = 0;
  int64_t lead_ = 0;
  uint64_t presents_ = 0;
  float lastFraction_ = 1.0f;
};

}  // namespace engine
