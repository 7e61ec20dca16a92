#pragma once
// An interval timer that counts game time rather than wall-clock time: every game frame its frame
// timer runs is 1/TargetFPS second of game time, and OnTimer runs once per Interval milliseconds of
// it. The ticks that fell due run just before the next frame, as an interval timer's ticks run
// before the frame of their loop turn. It therefore keeps pace with the game on a slow display, and
// stands still whenever the game does (a dragged window, a breakpoint).
//
// Counting starts at the frame running when it is switched on (or the next one, between frames):
// at 90 frames a second a 10 ms timer ticks once before each of the following frames and twice
// before every ninth, 100 ticks per 90 frames.

#include <cstdint>
#include <functional>

namespace engine {

class TOmegaTimer;

class TGameTimer {
 public:
  // frameTimer may be null: then nothing ever ticks (tests of the owner alone).
  explicit TGameTimer(TOmegaTimer* frameTimer);
  ~TGameTimer();
  TGameTimer(const TGameTimer&) = delete;
  TGameTimer& operator=(const TGameTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return intervalMs_; }
  void SetInterval(uint32_t milliseconds);

  std::function<void()> OnTimer;

  // Delivers the ticks due before the coming frame (the frame timer calls this).
  void Service();

 private:
  friend class TOmegaTimer;
  void Restart();

  TOmegaTimer* frameTimer_;
  bool enabled_ = false;
  uint32_t intervalMs_ = 1000;
  uint64_t startFrames_ = 0;  // game frames completed when (re)started
  int64_t delivered_ = 0;     // ticks delivered since
};

}  // namespace engine
