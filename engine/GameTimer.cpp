/*
 * Turns a count of frames into timer ticks: a restart stores the current count as the origin, and
 * Service runs the handler for the ticks due since then that were not yet delivered.
 */
#include "engine/GameTimer.h"

#include "engine/OmegaTimer.h"

namespace engine {

namespace {
constexpr int64_t kMillisecondsPerSecond = 1000;
}

TGameTimer::TGameTimer(TOmegaTimer* frameTimer) : frameTimer_(frameTimer) {
  if (frameTimer_ != nullptr) frameTimer_->AddGameTimer(this);
}

TGameTimer::~TGameTimer() {
  if (frameTimer_ != nullptr) frameTimer_->RemoveGameTimer(this);
}

void TGameTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) Restart();
}

void TGameTimer::SetInterval(uint32_t milliseconds) {
  if (milliseconds == intervalMs_) return;
  intervalMs_ = milliseconds;
  if (enabled_) Restart();
}

void TGameTimer::Restart() {
  startFrames_ = frameTimer_ != nullptr ? frameTimer_->GameFrames() : 0;
  delivered_ = 0;
}

void TGameTimer::Service() {
  if (!enabled_ || frameTimer_ == nullptr || intervalMs_ == 0 || frameTimer_->TargetFPS() <= 0) return;
  // Exact in integers: the game time of n frames is n * 1000 / TargetFPS milliseconds.
  const int64_t frames = static_cast<int64_t>(frameTimer_->GameFrames() - startFrames_);
  // Nine frames at 90 a second with a 10 ms interval give 9000 / 900 = 10 ticks.
  const int64_t due =
      frames * kMillisecondsPerSecond / (static_cast<int64_t>(frameTimer_->TargetFPS()) * intervalMs_);
  // enabled_ is tested on every turn, so a handler that switches the timer off stops the ticks
  // still due.
  while (enabled_ && delivered_ < due) {
    ++delivered_;
    if (OnTimer) OnTimer();
  }
}

}  // namespace engine
