#include "platform/Signals.h"

#include <atomic>
#include <csignal>

namespace platform {

namespace {
// Lock-free atomics are the only shared state a signal handler may touch.
std::atomic<int> g_quitRequested{0};
std::atomic<int> g_lastSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnQuitSignal(int signal) {
  RaiseQuitFlag(signal);
}
}  // namespace

void RaiseQuitFlag(int signal) {
  g_lastSignal.store(signal, std::memory_order_relaxed);
  g_quitRequested.store(1, std::memory_order_release);
}

void InstallQuitSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted waits go on by themselves; the loop looks at the flag at its next turn anyway.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool TakeQuitSignal() {
  return g_quitRequested.exchange(0, std::memory_order_acquire) != 0;
}

int LastQuitSignal() {
  return g_lastSignal.load(std::memory_order_relaxed);
}

}  // namespace platform
