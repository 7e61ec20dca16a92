#pragma once
// A window on a simulated display, for the frame loop's pacing: a clock of its own that the loop's
// rests move on at once, and a device whose presents first take a stretch of that clock for drawing
// and then wait for the display's next retrace, on a grid of its refresh period. Everything drawn is
// recorded. Runs on it are repeatable to the tick, whatever the machine.

#include "platform/Backend.h"
#include "platform/RecordingRenderer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace test_support {

struct SimulatedClock {
  // Divisible by 90 and by every usual refresh rate (60, 75, 120, 144, 165...): periods are exact.
  static constexpr int64_t kFrequency = 990'000'000;
  static constexpr int64_t kStart = kFrequency * 10;
  static int64_t Ticks(double ms) { return static_cast<int64_t>(ms * kFrequency / 1000.0); }

  int64_t now = kStart;
  // The display's refresh period; 0: presents do not wait.
  int64_t period = kFrequency / 60;
  // Drawing a picture takes this long before it waits for the retrace.
  int64_t drawTicks = 0;
  // The first retrace at or after now.
  void WaitForRetrace();
};

class SimulatedRenderer final : public platform::Renderer {
 public:
  explicit SimulatedRenderer(SimulatedClock& clock) : clock_(clock) {}
  platform::RecordingRenderer& Recorder() { return recorder_; }
  // Called once a picture is out (the clock on its retrace).
  std::function<void()> onShown;
  uint64_t Presents() const { return recorder_.PresentCount(); }

  using platform::Renderer::CreateTexture;
  platform::TextureId CreateTexture(const platform::Image& picture, int gridWidth, int gridHeight) override {
    return recorder_.CreateTexture(picture, gridWidth, gridHeight);
  }
  bool UpdateTexture(platform::TextureId texture, const platform::Image& image) override {
    return recorder_.UpdateTexture(texture, image);
  }
  void DestroyTexture(platform::TextureId texture) override { recorder_.DestroyTexture(texture); }
  int MaxTextureSize() const override { return recorder_.MaxTextureSize(); }
  void SetLinearFilter(bool linear) override { recorder_.SetLinearFilter(linear); }
  void Clear(uint32_t argb) override { recorder_.Clear(argb); }
  void DrawQuad(const platform::Vertex (&corners)[4], platform::TextureId texture,
                platform::BlendState blend) override {
    recorder_.DrawQuad(corners, texture, blend);
  }
  void Present() override;
  bool SetFullScreen(bool) override { return true; }
  // The display paces presents whenever it has a period.
  bool SetVerticalSync(bool sync) override { return sync && clock_.period > 0; }
  bool ReadPixels(platform::Image&) override { return false; }
  std::string Name() const override { return "simulated display"; }

 private:
  SimulatedClock& clock_;
  platform::RecordingRenderer recorder_;
};

class SimulatedWindow final : public platform::Backend {
 public:
  // rate: what the display says its refresh rate is (0: it does not say).
  SimulatedWindow(SimulatedClock& clock, double rate) : clock_(clock), rate_(rate), renderer_(clock) {}
  SimulatedRenderer& Renderer() { return renderer_; }
  // Loop rests so far, and how long the last one was.
  uint64_t Waits() const { return waits_; }
  int64_t LastRest() const { return lastRest_; }

  platform::Renderer* OpenWindow(const platform::WindowSettings&, std::string&) override {
    return &renderer_;
  }
  platform::Renderer* GetRenderer() override { return &renderer_; }
  void SetTitle(const std::string&) override {}
  void ClientSize(int& width, int& height) const override {
    width = 800;
    height = 600;
  }
  double DisplayRefreshRate() const override { return rate_; }
  bool PollEvent(platform::Event&) override { return false; }
  void MousePosition(int& x, int& y) const override { x = y = 0; }
  void ShowSystemCursor(bool) override {}
  int64_t Counter() const override { return clock_.now; }
  int64_t CounterFrequency() const override { return SimulatedClock::kFrequency; }
  uint32_t Milliseconds() const override {
    return static_cast<uint32_t>(clock_.now * 1000 / SimulatedClock::kFrequency);
  }
  void WaitUntil(int64_t due) override;
  bool ShowMessageBox(const std::string& caption, const std::string& text, platform::MessageBoxKind) override;
  bool OpenWithShell(const std::string&) override { return false; }
  bool PollFailedOpener(std::string&) override { return false; }
  void Beep() override {}
  bool Headless() const override { return false; }

 private:
  SimulatedClock& clock_;
  double rate_;
  SimulatedRenderer renderer_;
  uint64_t waits_ = 0;
  int64_t lastRest_ = 0;
};

}  // namespace test_support
