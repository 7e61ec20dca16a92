/*
 * Turns a running counter into OnTimer calls. A timer is registered with its application from
 * construction to destruction; Service measures how many whole periods have passed since last_ and
 * calls OnTimer for them, up to the cap. Enabling the timer or changing its interval while enabled
 * starts a new period.
 */
#include "engine/Timer.h"

#include "engine/Application.h"

namespace engine {

TTimer::TTimer(TApplication* application) : application_(application) {
  if (application_ != nullptr) application_->AddTimer(this);
}

TTimer::~TTimer() {
  if (application_ != nullptr) application_->RemoveTimer(this);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) Restart();
}

void TTimer::SetInterval(uint32_t milliseconds) {
  if (milliseconds == intervalMs_) return;
  intervalMs_ = milliseconds;
  if (enabled_) Restart();
}

void TTimer::Restart() {
  // The first tick is one full interval after (re)starting.
  if (application_ != nullptr) {
    last_ = application_->Backend().Counter();
    started_ = true;
  } else {
    started_ = false;  // counted from the next Service call
  }
}

void TTimer::Service(int64_t now, int64_t frequency) {
  if (!enabled_ || intervalMs_ == 0) return;
  if (!started_) {
    started_ = true;
    last_ = now;
    return;
  }
  // In counter units: at a frequency of 1000000, 16 ms are 16000 counts.
  const int64_t period = frequency * intervalMs_ / 1000;
  if (period <= 0) return;
  int64_t due = (now - last_) / period;
  if (due <= 0) return;
  // Advancing by whole periods keeps the remainder: with a period of 100 and 250 elapsed, two
  // ticks are due and 50 counts go towards the next. It comes before the callbacks, so a restart
  // made inside OnTimer is not overwritten.
  last_ += due * period;
  if (due > kMaxTicksPerTurn) due = kMaxTicksPerTurn;
  // enabled_ is read again before each tick, so a callback that disables the timer stops the rest.
  for (int64_t i = 0; i < due && enabled_; ++i) {
    if (OnTimer) OnTimer();
  }
}

int64_t TTimer::NextDue(int64_t frequency) const {
  if (!enabled_ || !started_ || intervalMs_ == 0) return -1;
  return last_ + frequency * intervalMs_ / 1000;
}

}  // namespace engine
