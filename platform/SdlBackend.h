#pragma once
// The real backend: an SDL2 window with an OpenGL renderer, keyboard, mouse and gamepads, the
// performance counter, message boxes and the desktop opener.

#include "platform/Backend.h"

#include <deque>
#include <memory>

struct SDL_Window;
union SDL_Event;

namespace platform {

class SdlRenderer;

class SdlBackend final : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;

  Renderer* OpenWindow(const WindowSettings& settings, std::string& error) override;
  Renderer* GetRenderer() override;
  void SetTitle(const std::string& title) override;
  void ClientSize(int& width, int& height) const override;
  double DisplayRefreshRate() const override;
  bool PollEvent(Event& event) override;
  void MousePosition(int& x, int& y) const override;
  void ShowSystemCursor(bool show) override;
  int64_t Counter() const override;
  int64_t CounterFrequency() const override;
  uint32_t Milliseconds() const override;
  void WaitUntil(int64_t due) override;
  bool ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxKind kind) override;
  bool OpenWithShell(const std::string& file) override;
  bool PollFailedOpener(std::string& file) override;
  void Beep() override {}
  bool Headless() const override { return false; }

 private:
  // The game controllers open now, by SDL's instance id.
  struct Pads;
  void OpenPads();
  // Turns one SDL controller event into ours; false for events of no interest.
  bool PadEvent(const SDL_Event& e, Event& out);
  // Window coordinates to back-buffer pixels (the picture is scaled and centred in the window).
  void ToBackBuffer(int windowX, int windowY, int& x, int& y) const;

  bool videoReady_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  WindowSettings settings_;
  std::deque<Event> pending_;  // events split from one SDL event (a key and its character)
  int64_t frequency_ = 1;
  std::unique_ptr<Pads> pads_;
};

}  // namespace platform
