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
  if (application_ != nullptr && installed_) application_->IdleDue = NextFrameDue();
}

int64_t TOmegaTimer::NextFrameDue() const {
  int64_t wait = 0;
  if (targetFPS_ > 0) wait = targetTicks_;
  if (maxFPS_ != 0 && maxTicks_ > wait) wait = maxTicks_;
  return lastTick_ + wait;
}

}  // namespace engine
