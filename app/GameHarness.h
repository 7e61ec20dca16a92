#pragma once
// The whole game on the headless backend: what the headless runner and the end-to-end tests drive.

#include "app/Form1.h"
#include "engine/Application.h"
#include "platform/HeadlessBackend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace app {

class GameHarness {
 public:
  explicit GameHarness(platform::HeadlessOptions backendOptions = {}, TFormOptions formOptions = {});
  ~GameHarness();

  // Program entry as far as the message loop: FormCreate, then FormShow (unless show is false: a
  // replay takes the screen instead). False after a fatal report (ExitCode() tells the code).
  bool Start(bool show = true);
  // Runs n game frames (at full speed one loop turn each). Stops early when the game ends.
  void RunFrames(int64_t n);
  // Turns the loop until pred() holds or maxFrames have run; returns pred().
  template <typename Pred>
  bool RunUntil(Pred pred, int64_t maxFrames) {
    for (int64_t i = 0; i < maxFrames && !Finished(); ++i) {
      if (pred()) return true;
      RunFrames(1);
    }
    return pred();
  }

  bool Finished() const { return app_.Terminated(); }
  int ExitCode() const { return exitCode_; }
  // The observable state as JSON (screen state, frame counters, and what each part adds).
  std::string DumpJson() const;

  platform::HeadlessBackend& Backend() { return *backend_; }
  engine::TApplication& App() { return app_; }
  TForm1& Form() { return *form_; }

 private:
  std::unique_ptr<platform::HeadlessBackend> backend_;
  engine::TApplication app_;
  std::unique_ptr<TForm1> form_;
  int exitCode_ = 0;
};

}  // namespace app
