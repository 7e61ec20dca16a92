#pragma once
// An interval timer of the component library: OnTimer every Interval milliseconds of wall-clock
// time, called on the game thread between frames. A late loop turn delivers the ticks that fell due
// meanwhile, at most kMaxTicksPerTurn of them; older ones are dropped, as a stalled window-message
// timer would drop them.

#include <cstdint>
#include <functional>

namespace engine {

class TApplication;

class TTimer {
 public:
  static constexpr int kMaxTicksPerTurn = 10;

  explicit TTimer(TApplication* application);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return intervalMs_; }
  void SetInterval(uint32_t milliseconds);

  std::function<void()> OnTimer;

  // Delivers the ticks due at counter value now (the application calls this once per loop turn).
  void Service(int64_t now, int64_t frequency);
  // Counter value of the next tick, or -1 when disabled.
  int64_t NextDue(int64_t frequency) const;

 private:
  void Restart();

  TApplication* application_;
  bool enabled_ = false;
  uint32_t intervalMs_ = 1000;
  int64_t last_ = 0;
  bool started_ = false;
};

}  // namespace engine
