/*
 * Moves the simulated clock in place of real waiting: presents advance it by the drawing time and
 * on to the next retrace, rests advance it to their due time.
 */
#include "tests/support/SimulatedDisplay.h"

#include <algorithm>
#include <cstdio>

namespace test_support {

void SimulatedClock::WaitForRetrace() {
  if (period <= 0) return;
  // With a period of 100 and 30 ticks past a retrace, now moves on by 70.
  const int64_t since = (now - kStart) % period;
  if (since != 0) now += period - since;
}

void SimulatedRenderer::Present() {
  recorder_.Present();
  clock_.now += clock_.drawTicks;
  clock_.WaitForRetrace();
  if (onShown) onShown();
}

void SimulatedWindow::WaitUntil(int64_t due) {
  ++waits_;
  lastRest_ = std::max<int64_t>(0, due - clock_.now);
  // A due time already past leaves the clock alone; it never runs backwards.
  clock_.now = std::max(clock_.now, due);
}

bool SimulatedWindow::ShowMessageBox(const std::string& caption, const std::string& text,
                                     platform::MessageBoxKind) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return true;
}

}  // namespace test_support
