#include "engine/OmegaTimer.h"

#include "engine/Application.h"
#include "engine/Timer.h"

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
    if (OnTimer) OnTimer();
    lastTick_ = now_;
    ++frameCount_;
  } else {
    if (minFPS_ > 0 && elapsed > minTicks_) {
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
      if (OnTimer) OnTimer();
      lastTick_ = now_;
      ++frameCount_;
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
