#include "engine/OmegaTimer.h"

#include "engine/Application.h"
#include "engine/GameTimer.h"
#include "engine/Timer.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int32_t kDefaultMinFPS = 10;
constexpr int32_t kDefaultMaxFPS = 120;
constexpr int32_t kDefaultWarningFrames = 10;
// Waking this long before the display's retrace leaves time to run the frames due and draw: a
// quarter of the refresh period, at least 1 ms and at most 4 ms to start with.
constexpr double kLeadShare = 0.25;
constexpr double kMinLeadSeconds = 0.001;
constexpr double kMaxStartLeadSeconds = 0.004;
// A picture that took longer than the lead and this much more missed its retrace: the next ones
// start 1 ms earlier, up to three quarters of the period. Pictures on time win the time back very slowly (1
// ms in a thousand pictures): a present that waits for the retrace does not tell how much it had to spare, so
// trying for less lead costs a missed picture now and then.
constexpr double kLateSeconds = 0.001;
constexpr double kLeadStepSeconds = 0.001;
constexpr double kLeadRecoverySeconds = 0.000001;
}  // namespace

TOmegaTimer::TOmegaTimer(TApplication* application, const platform::Clock& clock)
    : application_(application), clock_(clock) {
  ticksPerSecond_ = clock_.CounterFrequency();
  if (ticksPerSecond_ <= 0) ticksPerSecond_ = 1000;
  SetMinFPS(kDefaultMinFPS);
  SetMaxFPS(kDefaultMaxFPS);
  SetFPSWarningFrames(kDefaultWarningFrames);
  lossyTimer_ = std::make_unique<TTimer>(application_);
  lossyTimer_->OnTimer = [this] {
    bool done = true;
    Tick(done);
  };
}

TOmegaTimer::~TOmegaTimer() {
  for (TGameTimer* timer : gameTimers_) timer->frameTimer_ = nullptr;
  if (installed_ && application_ != nullptr) {
    application_->OnIdle = nullptr;
    application_->IdleDue = -1;
  }
}

void TOmegaTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  if (enabled_) {
    lastTick_ = clock_.Counter();
    secondStart_ = lastTick_;
    frameCount_ = 0;
    frameRate_ = 0;
  }
  UpdateMode();
}

void TOmegaTimer::SetTargetFPS(int32_t value) {
  if (value == targetFPS_) return;
  targetFPS_ = value;
  if (value > 0) {
    targetTicks_ = static_cast<int32_t>(ticksPerSecond_ / value);
    timerInterval_ = 1000 / value;
  }
  UpdateMode();
}

void TOmegaTimer::SetMaxFPS(int32_t value) {
  if (value == maxFPS_) return;
  maxFPS_ = value;
  if (value > 0) maxTicks_ = static_cast<int32_t>(ticksPerSecond_ / value);
}

void TOmegaTimer::SetMinFPS(int32_t value) {
  if (value == minFPS_) return;
  minFPS_ = value;
  if (value > 0) minTicks_ = static_cast<int32_t>(ticksPerSecond_ / value);
}

void TOmegaTimer::SetFPSWarningFrames(int32_t value) {
  if (value == fpsWarningFrames_) return;
  fpsWarningFrames_ = value;
  slowFrames_ = 0;
  fpsWarning_ = false;
}

void TOmegaTimer::SetLossyMode(bool value) {
  lossyMode_ = value;
  UpdateMode();
}

void TOmegaTimer::UpdateMode() {
  lossyTimer_->SetEnabled(false);
  const bool wanted = enabled_ && static_cast<bool>(OnTimer);
  bool idle = false;
  if (lossyMode_) {
    if (targetFPS_ > 0 && wanted) {
      lossyTimer_->SetInterval(static_cast<uint32_t>(timerInterval_));
      lossyTimer_->SetEnabled(true);
    }
  } else {
    idle = wanted;
  }
  if (application_ == nullptr) {
    installed_ = idle;
    return;
  }
  if (idle) {
    application_->OnIdle = [this](bool& done) { Tick(done); };
    installed_ = true;
  } else if (installed_) {
    application_->OnIdle = nullptr;
    application_->IdleDue = -1;
    installed_ = false;
  }
}

void TOmegaTimer::AddGameTimer(TGameTimer* timer) {
  if (std::find(gameTimers_.begin(), gameTimers_.end(), timer) == gameTimers_.end())
    gameTimers_.push_back(timer);
}

void TOmegaTimer::RemoveGameTimer(TGameTimer* timer) {
  gameTimers_.erase(std::remove(gameTimers_.begin(), gameTimers_.end(), timer), gameTimers_.end());
}

int32_t TOmegaTimer::RunGameFrames(int32_t count) {
  int32_t run = 0;
  for (int32_t i = 0; i < count && enabled_; ++i) {
    if (application_ != nullptr && !application_->BeginFrame(i > 0)) break;
    frameDrawn_ = i == count - 1;
    // Game-time timers tick before the frame, as interval timers tick before the idle handler.
    const std::vector<TGameTimer*> timers = gameTimers_;
    for (TGameTimer* timer : timers) {
      if (std::find(gameTimers_.begin(), gameTimers_.end(), timer) != gameTimers_.end()) timer->Service();
    }
    if (OnTimer) OnTimer();
    ++gameFrames_;
    ++run;
  }
  frameDrawn_ = true;
  return run;
}

void TOmegaTimer::Tick(bool& done) {
  if (!enabled_) return;
  done = false;
  const uint64_t framesBefore = gameFrames_;
  now_ = clock_.Counter();
  if (now_ - secondStart_ >= ticksPerSecond_) {
    frameRate_ = frameCount_;
    frameCount_ = 0;
    secondStart_ = now_;
  }
  int64_t elapsed = now_ - lastTick_;
  if (lossyMode_) {
    frameDelta_ = targetTicks_ > 0 ? static_cast<float>(static_cast<double>(elapsed) / targetTicks_) : 0.0f;
    elapsedSeconds_ = static_cast<float>(static_cast<double>(elapsed) / ticksPerSecond_);
    RunGameFrames(1);
    lastTick_ = now_;
    ++frameCount_;
  } else {
    bool slow = false;
    if (minFPS_ > 0 && elapsed > minTicks_) {
      slow = true;
      elapsed = minTicks_;
      ++slowFrames_;
      if (slowFrames_ >= fpsWarningFrames_) {
        fpsWarning_ = true;
        --slowFrames_;
      }
    } else {
      fpsWarning_ = false;
      slowFrames_ = 0;
    }
    bool frame = !(maxFPS_ != 0 && maxTicks_ > elapsed);
    if (frame && targetFPS_ > 0) {
      if (targetTicks_ > elapsed) {
        frame = false;
      } else {
        frameDelta_ = static_cast<float>(static_cast<double>(elapsed) / targetTicks_);
        elapsedSeconds_ = static_cast<float>(static_cast<double>(elapsed) / ticksPerSecond_);
      }
    } else if (frame) {
      frameDelta_ = elapsedSeconds_ = static_cast<float>(static_cast<double>(elapsed) / ticksPerSecond_);
    }
    if (frame) {
      if (targetFPS_ > 0 && targetTicks_ > 0 && minFPS_ > 0) {
        // Every frame due runs; the clock moves on by the frames run, so the fraction of a frame
        // left over counts towards the next one. A slow gap is cut to 1/MinFPS and the rest is lost:
        // there the game slows down. Without that bound there is no catching up either.
        const int32_t due = static_cast<int32_t>(elapsed / targetTicks_);
        const int32_t run = RunGameFrames(due);
        lastTick_ = slow ? now_ : lastTick_ + static_cast<int64_t>(run) * targetTicks_;
        if (run == due) ++frameCount_;
      } else {
        RunGameFrames(1);
        lastTick_ = now_;
        ++frameCount_;
      }
    }
  }
  if (presenter_ != nullptr) PresentForDisplay(gameFrames_ != framesBefore);
  if (application_ != nullptr && installed_) {
    const int64_t frameDue = NextFrameDue();
    application_->IdleDue = holding_ && nextPresent_ < frameDue ? nextPresent_ : frameDue;
  }
}

void TOmegaTimer::PresentForDisplay(bool ranFrames) {
  const double rate = enabled_ && !lossyMode_ ? presenter_->PacingRate() : 0;
  if (rate <= 0) {
    pacing_ = holding_ = false;
    return;
  }
  const auto seconds = [this](double s) {
    return static_cast<int64_t>(s * static_cast<double>(ticksPerSecond_));
  };
  const auto period = static_cast<int64_t>(static_cast<double>(ticksPerSecond_) / rate);
  const int64_t minLead = std::clamp(static_cast<int64_t>(period * kLeadShare), seconds(kMinLeadSeconds),
                                     std::max(seconds(kMinLeadSeconds), seconds(kMaxStartLeadSeconds)));
  const int64_t maxLead = std::max(minLead, period * 3 / 4);
  if (!pacing_) {
    pacing_ = true;
    lead_ = minLead;
    nextPresent_ = now_;
  }
  // Only a game frame makes a picture to hold; woken for a game frame, not for the display, the
  // picture waits for its refresh.
  if (!holding_ && !ranFrames) return;
  if (holding_ && now_ < nextPresent_) return;
  // The picture's moment: when it was due, if the loop woke a little late for it (a game frame ran
  // first), so that pictures keep an even pace; the retrace it goes out on is the same.
  const int64_t moment = holding_ && now_ - nextPresent_ < period / 2 ? nextPresent_ : now_;
  // The picture shows the world as it was one game frame before that moment: blended between the
  // last two frames by how far the moment is past the last one's due time.
  double fraction = 1;
  if (targetTicks_ > 0) fraction = static_cast<double>(moment - lastTick_) / targetTicks_;
  fraction = std::clamp(fraction, 0.0, 1.0);
  holding_ = presenter_->PresentBetweenFrames(static_cast<float>(fraction));
  if (!holding_) return;
  ++presents_;
  lastFraction_ = static_cast<float>(fraction);
  const int64_t end = clock_.Counter();
  // A present that waited for the retrace ended on it: the next picture is due a period later, a
  // lead before that retrace. One that did not wait keeps to a grid of the period (started afresh
  // when the loop fell a period behind it).
  int64_t grid = moment + period;
  if (grid <= now_) grid = now_ + period;
  nextPresent_ = std::max(grid, end + period - lead_);
  if (end - moment > lead_ + seconds(kLateSeconds)) {
    lead_ = std::min(maxLead, lead_ + seconds(kLeadStepSeconds));
  } else {
    lead_ = std::max(minLead, lead_ - seconds(kLeadRecoverySeconds));
  }
}

int64_t TOmegaTimer::NextFrameDue() const {
  int64_t wait = 0;
  if (targetFPS_ > 0) wait = targetTicks_;
  if (maxFPS_ != 0 && maxTicks_ > wait) wait = maxTicks_;
  return lastTick_ + wait;
}

}  // namespace engine
