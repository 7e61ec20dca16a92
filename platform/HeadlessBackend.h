#pragma once
// The headless backend for tests and benchmarks: no window and no audio device, a virtual clock that
// advances exactly one frame (1/90 s) per loop turn, input from a script, and a recording renderer.
// With screenshots requested it keeps an OpenGL renderer on SDL's offscreen driver and draws there
// only the frames that are saved, replayed from the recording.
//
// Drawing may be given a cost in virtual time (each present moves the clock on), as on a slow
// display: the frame timer then runs several game frames per turn. Frame numbers count game frames
// (a turn's first frame and each frame it runs to catch up), so a script's input reaches the same
// game frame at any drawing cost.

#include "platform/Backend.h"
#include "platform/InputScript.h"
#include "platform/RecordingRenderer.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform {

class SdlRenderer;

struct HeadlessOptions {
  // Frames at which a screenshot is written (after the frame is drawn, before it is presented).
  std::set<int64_t> screenshotFrames;
  std::string screenshotDir = ".";
  // SaveScreenshot may be called at any frame: keep the rasteriser ready.
  bool screenshots = false;
  // Rasterise every frame (benchmarks of the real drawing path).
  bool rasterise = false;
  // Virtual time each present takes, in milliseconds (0: drawing is free).
  double drawCostMs = 0;
};

struct RecordedMessageBox {
  std::string caption;
  std::string text;
  // Opened while a picture was half drawn (between a clear or a quad and the present).
  bool duringDraw = false;
};

class HeadlessBackend : public Backend {
 public:
  // Counter ticks per second: divisible by 90, 120, 100 and 10, so frame and timer periods are exact.
  static constexpr int64_t kFrequency = 9'000'000;
  static constexpr int64_t kFramesPerSecond = 90;
  static constexpr int64_t kTicksPerFrame = kFrequency / kFramesPerSecond;

  explicit HeadlessBackend(HeadlessOptions options = {});
  ~HeadlessBackend() override;

  Renderer* OpenWindow(const WindowSettings& settings, std::string& error) override;
  Renderer* GetRenderer() override;
  void SetTitle(const std::string& title) override { title_ = title; }
  void ClientSize(int& width, int& height) const override;
  bool PollEvent(Event& event) override;
  void MousePosition(int& x, int& y) const override;
  void ShowSystemCursor(bool show) override { cursorShown_ = show; }
  int64_t Counter() const override { return counter_; }
  int64_t CounterFrequency() const override { return kFrequency; }
  uint32_t Milliseconds() const override;
  void BeginTurn() override;
  void BeginCatchUpFrame() override { ++frame_; }
  void WaitUntil(int64_t) override {}
  bool ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxKind kind) override;
  bool OpenWithShell(const std::string& file) override;
  bool PollFailedOpener(std::string& file) override;
  void Beep() override { ++beeps_; }
  bool Headless() const override { return true; }

  // How the desktop's opener behaves in this run: it opens what it is given, is not installed, or
  // starts and then fails.
  enum class Opener : uint8_t { Opens, Missing, Fails };
  Opener opener = Opener::Opens;

  // Input: events for a frame are delivered just before that frame runs.
  void AddEvents(const std::vector<ScriptedEvent>& events);
  void AddEvent(int64_t frame, const Event& event);
  void PressKey(int64_t frame, int vk);
  void TypeText(int64_t frame, const std::string& utf8);
  void Click(int64_t frame, int x, int y);
  // Pad events of a scripted pad reach the game only while it is plugged in, as from a real one.
  bool PadConnected(int pad) const { return padsConnected_.count(pad) != 0; }

  // The game frame running now (0 for the first), -1 before the first; between frames the last one.
  int64_t Frame() const { return frame_; }
  RecordingRenderer* Recorder() { return recorder_.get(); }
  // The offscreen OpenGL renderer, when there is one.
  SdlRenderer* Rasteriser() { return rasteriser_.get(); }
  const std::vector<RecordedMessageBox>& MessageBoxes() const { return messageBoxes_; }
  // Called as each message box opens, while the player would be reading it.
  std::function<void(const RecordedMessageBox&)> onMessageBox;
  const std::vector<std::string>& OpenedFiles() const { return opened_; }
  const std::vector<std::string>& Screenshots() const { return screenshots_; }
  // Screenshots that were due but could not be written.
  int FailedScreenshots() const { return failedScreenshots_; }
  const std::string& Title() const { return title_; }
  bool CursorShown() const { return cursorShown_; }
  // Writes the frame being drawn now (call before it is presented); false without a rasteriser.
  bool SaveScreenshot(const std::string& path);

 private:
  void TakeScheduledScreenshot();
  // Keeps the pads' plugged-in state; false for an event a real pad could not send now.
  bool TakePadEvent(const Event& event);

  HeadlessOptions options_;
  std::unique_ptr<RecordingRenderer> recorder_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderer> rasteriser_;
  bool videoReady_ = false;
  std::vector<ScriptedEvent> events_;  // sorted by frame
  size_t nextEvent_ = 0;
  int64_t frame_ = -1;
  int64_t counter_ = kFrequency * 10;  // an arbitrary start well away from 0
  int mouseX_ = 0;
  int mouseY_ = 0;
  int width_ = 800;
  int height_ = 600;
  bool cursorShown_ = true;
  int beeps_ = 0;
  std::string title_;
  std::vector<RecordedMessageBox> messageBoxes_;
  std::vector<std::string> opened_;
  std::vector<std::string> failedOpeners_;
  std::vector<std::string> screenshots_;
  int failedScreenshots_ = 0;
  std::set<int> padsConnected_;
};

}  // namespace platform
