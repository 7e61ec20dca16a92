#pragma once
// The clocks the frame timer and the race timer read.

#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // High-resolution counter and its frequency (ticks per second).
  virtual int64_t Counter() const = 0;
  virtual int64_t CounterFrequency() const = 0;
  // The system millisecond clock.
  virtual uint32_t Milliseconds() const = 0;
};

}  // namespace platform
