#pragma once
// The application object: owns the message loop of the one game thread. Each loop turn delivers
// the window's events (the GUI's message hook first, then the main form), the due ticks of the
// interval timers, and one call of the idle handler (the frame timer); then it rests until the next
// frame is due instead of spinning. The frame timer may run several game frames in one turn when
// it has fallen behind; it starts each through BeginFrame, which counts them.

#include "engine/ErrorReport.h"
#include "platform/Backend.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class TTimer;

// Thrown to end the program after a fatal report; main() turns it into the exit code.
class EFatalExit : public std::runtime_error {
 public:
  explicit EFatalExit(int code) : std::runtime_error("fatal exit"), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

class TApplication {
 public:
  explicit TApplication(platform::Backend& backend);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  platform::Backend& Backend() { return backend_; }

  // The idle handler (the frame timer). Done = false asks to be called again at once.
  std::function<void(bool& done)> OnIdle;
  // Counter value at which the idle handler next has work; the loop rests until then. -1: unknown.
  int64_t IdleDue = -1;
  // Sees every window event first; returning true keeps it from the form.
  std::function<bool(const platform::Event&)> OnMessage;
  // The main form's handlers for events the hook left.
  std::function<void(const platform::Event&)> OnFormEvent;
  // Reports an error that escaped a handler and goes on (default: a report of the screen tier).
  std::function<void(const std::exception&)> OnException;
  // The game's handler for the components' error reports (default: a message box with the text).
  // It is never called inside a game frame, so never inside a draw pass.
  std::function<void(const TErrorReport&)> OnError;

  std::string Title;

  void AddTimer(TTimer* timer);
  void RemoveTimer(TTimer* timer);

  // One loop turn: events, timer ticks, idle handler, rest.
  void ProcessTurn();
  // Delivers the window's pending events: the message hook first, then the main form.
  void ProcessMessages();
  // Turns the loop until Terminate, or for at most maxTurns turns when maxTurns >= 0.
  void Run(int64_t maxTurns = -1);
  // Turns the loop until n more game frames have run, stopping between two frames of a turn if need
  // be; also stops when the loop ends or no idle handler is left to run frames.
  void RunFrames(int64_t n);
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  uint64_t Turns() const { return turns_; }

  // The frame timer calls this before each game frame; false means no frame now (the loop ends, or
  // RunFrames has run its frames). A frame that catches up after the turn's first one is announced
  // to the backend and gets the events that came meanwhile, so every game frame sees the input that
  // came before it.
  bool BeginFrame(bool catchUp);
  // Game frames begun so far.
  uint64_t Frames() const { return frames_; }

  // Message box through the platform; true for OK.
  bool MessageBox(const std::string& text, const std::string& caption,
                  platform::MessageBoxKind kind = platform::MessageBoxKind::OkCancel);
  // Reports a fatal error: the message, then "This application will now exit.", then ends with code.
  // Messages of reports still waiting for the frame's end are shown first. Only the game calls it.
  [[noreturn]] void FatalError(const std::string& text, int code = 1);
  // A component's error report: handed to OnError at once, or, raised inside a game frame, when
  // that frame is over (in the order raised).
  void Report(TErrorReport report);
  // Reports raised in the current frame and not yet handed on.
  size_t PendingReports() const { return pending_.size(); }

 private:
  void HandleException(const std::exception& e);
  void Deliver(const TErrorReport& report);
  // Hands on what the frame just over reported.
  void DeliverPending();
  template <typename F>
  void Guarded(F&& f);

  platform::Backend& backend_;
  std::vector<TTimer*> timers_;
  bool terminated_ = false;
  uint64_t turns_ = 0;
  uint64_t frames_ = 0;
  // RunFrames' end: no frame begins at or beyond this count; -1 without a limit.
  int64_t frameLimit_ = -1;
  // Between BeginFrame and the end of the idle handler's turn: reports wait.
  bool inFrame_ = false;
  std::vector<TErrorReport> pending_;
};

// The running application (set while one exists); engine components report errors through it.
extern TApplication* Application;

// Shows a message box through the running application, or on standard error without one.
bool ShowMessage(const std::string& text, const std::string& caption,
                 platform::MessageBoxKind kind = platform::MessageBoxKind::OkCancel);

}  // namespace engine
