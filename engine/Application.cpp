#include "engine/Application.h"

#include "engine/Timer.h"

#include <algorithm>
#include <cstdio>

namespace engine {

TApplication* Application = nullptr;

namespace {
constexpr char kFatalExitText[] = "This application will now exit.";
// Without a frame due, the loop still looks at its events this often.
constexpr int64_t kIdleRestMs = 10;
}  // namespace

TApplication::TApplication(platform::Backend& backend) : backend_(backend) {
  Application = this;
}

TApplication::~TApplication() {
  if (Application == this) Application = nullptr;
}

void TApplication::AddTimer(TTimer* timer) {
  timers_.push_back(timer);
}

void TApplication::RemoveTimer(TTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

void TApplication::HandleException(const std::exception& e) {
  if (OnException) {
    OnException(e);
    return;
  }
  // A handler cut short leaves its screen half done: the screen tier.
  Report({TErrorTier::Screen, e.what(), Title.empty() ? "Error" : Title, platform::MessageBoxKind::Error,
          nullptr});
}

void TApplication::Report(TErrorReport report) {
  if (inFrame_) {
    pending_.push_back(std::move(report));
    return;
  }
  Deliver(report);
}

void TApplication::Deliver(const TErrorReport& report) {
  if (OnError) {
    OnError(report);
  } else {
    MessageBox(report.text, report.caption, report.kind);
  }
}

void TApplication::DeliverPending() {
  inFrame_ = false;
  // One at a time off the list: a handler that ends the game still finds the rest for its message.
  while (!pending_.empty()) {
    const TErrorReport report = std::move(pending_.front());
    pending_.erase(pending_.begin());
    Deliver(report);
  }
}

template <typename F>
void TApplication::Guarded(F&& f) {
  // A handler's error is reported and the loop goes on, as the old application object did; only a
  // fatal exit leaves the loop.
  try {
    f();
  } catch (const EFatalExit&) {
    throw;
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TApplication::ProcessMessages() {
  platform::Event event;
  while (!terminated_ && backend_.PollEvent(event)) {
    Guarded([&] {
      if (OnMessage && OnMessage(event)) return;
      if (OnFormEvent) OnFormEvent(event);
    });
  }
}

bool TApplication::BeginFrame(bool catchUp) {
  // The frame before is over: what it reported is handled before the next one runs.
  if (inFrame_) Guarded([&] { DeliverPending(); });
  if (terminated_) return false;
  if (frameLimit_ >= 0 && static_cast<int64_t>(frames_) >= frameLimit_) return false;
  if (catchUp) {
    backend_.BeginCatchUpFrame();
    ProcessMessages();
    if (terminated_) return false;
  }
  ++frames_;
  inFrame_ = true;
  return true;
}

void TApplication::ProcessTurn() {
  backend_.BeginTurn();
  ++turns_;
  ProcessMessages();
  const int64_t frequency = backend_.CounterFrequency();
  // Timers may be added or removed by their own handlers: walk a copy.
  const std::vector<TTimer*> timers = timers_;
  for (TTimer* timer : timers) {
    if (terminated_) break;
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
    Guarded([&] { timer->Service(backend_.Counter(), frequency); });
  }
  bool done = true;
  if (!terminated_ && OnIdle) Guarded([&] { OnIdle(done); });
  if (inFrame_) Guarded([&] { DeliverPending(); });
  if (terminated_) return;

  int64_t due = IdleDue;
  for (TTimer* timer : timers_) {
    const int64_t next = timer->NextDue(frequency);
    if (next >= 0 && (due < 0 || next < due)) due = next;
  }
  const int64_t now = backend_.Counter();
  const int64_t latest = now + frequency * kIdleRestMs / 1000;
  if (due < 0 || due > latest) due = latest;
  backend_.WaitUntil(due);
}

void TApplication::Run(int64_t maxTurns) {
  for (int64_t turn = 0; !terminated_ && (maxTurns < 0 || turn < maxTurns); ++turn) ProcessTurn();
}

void TApplication::RunFrames(int64_t n) {
  if (n <= 0) return;
  frameLimit_ = static_cast<int64_t>(frames_) + n;
  struct Unlimit {
    int64_t& limit;
    ~Unlimit() { limit = -1; }
  } unlimit{frameLimit_};
  while (!terminated_ && OnIdle && static_cast<int64_t>(frames_) < frameLimit_) ProcessTurn();
}

bool TApplication::MessageBox(const std::string& text, const std::string& caption,
                              platform::MessageBoxKind kind) {
  return backend_.ShowMessageBox(caption, text, kind);
}

void TApplication::FatalError(const std::string& text, int code) {
  backend_.ShowSystemCursor(true);
  // Nothing reported is lost: the messages that waited for the frame's end come first.
  for (const TErrorReport& report : pending_)
    backend_.ShowMessageBox(report.caption, report.text, report.kind);
  pending_.clear();
  inFrame_ = false;
  backend_.ShowMessageBox("Error", text, platform::MessageBoxKind::OkCancel);
  backend_.ShowMessageBox("Error", kFatalExitText, platform::MessageBoxKind::Ok);
  terminated_ = true;
  throw EFatalExit(code);
}

bool ShowMessage(const std::string& text, const std::string& caption, platform::MessageBoxKind kind) {
  if (Application != nullptr) return Application->MessageBox(text, caption, kind);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return true;
}

}  // namespace engine
