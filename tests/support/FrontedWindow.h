#pragma once
// A real window (SDL) with a renderer of the caller's in front of the window's own: benchmarks use
// it to watch or pace the pictures a real window shows. Everything else goes to the window.

#include "platform/Backend.h"
#include "platform/SdlBackend.h"

#include <string>

namespace test_support {

class FrontedWindow : public platform::Backend {
 public:
  platform::Renderer* OpenWindow(const platform::WindowSettings& settings, std::string& error) override {
    platform::Renderer* inner = real_.OpenWindow(settings, error);
    front_ = inner != nullptr ? Front(*inner) : nullptr;
    return front_;
  }
  platform::Renderer* GetRenderer() override { return front_; }
  void SetTitle(const std::string& title) override { real_.SetTitle(title); }
  void ClientSize(int& width, int& height) const override { real_.ClientSize(width, height); }
  double DisplayRefreshRate() const override { return real_.DisplayRefreshRate(); }
  bool PollEvent(platform::Event& event) override { return real_.PollEvent(event); }
  void MousePosition(int& x, int& y) const override { real_.MousePosition(x, y); }
  void ShowSystemCursor(bool show) override { real_.ShowSystemCursor(show); }
  int64_t Counter() const override { return real_.Counter(); }
  int64_t CounterFrequency() const override { return real_.CounterFrequency(); }
  uint32_t Milliseconds() const override { return real_.Milliseconds(); }
  void WaitUntil(int64_t due) override { real_.WaitUntil(due); }
  bool ShowMessageBox(const std::string& caption, const std::string& text,
                      platform::MessageBoxKind kind) override {
    return real_.ShowMessageBox(caption, text, kind);
  }
  bool OpenWithShell(const std::string& file) override { return real_.OpenWithShell(file); }
  bool PollFailedOpener(std::string& file) override { return real_.PollFailedOpener(file); }
  void Beep() override { real_.Beep(); }
  bool Headless() const override { return false; }

 protected:
  // The renderer to put in front of the window's own (owned by the subclass).
  virtual platform::Renderer* Front(platform::Renderer& inner) = 0;

 private:
  platform::SdlBackend real_;
  platform::Renderer* front_ = nullptr;
};

}  // namespace test_support
