#pragma once
// A clock that moves on by exactly one game frame whenever asked: races run without the form are
// timed by it, so their frames and race clock are the game's without any real time passing.

#include "app/Form1.h"
#include "platform/Clock.h"

#include <cstdint>

namespace test_support {

class FrameClock : public platform::Clock {
 public:
  static constexpr int64_t kFrequency = 90000;
  int64_t Counter() const override { return now_; }
  int64_t CounterFrequency() const override { return kFrequency; }
  uint32_t Milliseconds() const override { return static_cast<uint32_t>(now_ * 1000 / kFrequency); }
  void NextFrame() { now_ += kFrequency / app::TForm1::kTargetFPS; }

 private:
  int64_t now_ = 0;
};

}  // namespace test_support
