/*
 * Runs the game without a display: input comes from a script, the clock moves by fixed steps, and
 * message boxes and opened files are recorded instead of shown. BeginTurn advances the frame
 * number and the clock, and PollEvent then hands out the scripted events due by that frame.
 * OpenWindow puts a RecordingRenderer in front of an offscreen SdlRenderer, or of nothing when no
 * pixels are wanted. Hooks on that recorder take the scheduled screenshots and charge the cost of
 * drawing to the clock.
 */
#include "platform/HeadlessBackend.h"

#include "platform/Codepage.h"
#include "platform/ImageCodec.h"
#include "platform/Pointer.h"
#include "platform/SdlRenderer.h"
#include "platform/Signals.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>

namespace platform {

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : options_(std::move(options)) {}

// Released in the reverse order of creation: the recorder was given the rasteriser, which was made
// on the window, which needs the video system. OpenWindow leaves a partly finished setup as it is
// when it fails, so each step is checked here.
HeadlessBackend::~HeadlessBackend() {
  recorder_.reset();
  rasteriser_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Renderer* HeadlessBackend::OpenWindow(const WindowSettings& settings, std::string& error) {
  title_ = settings.title;
  width_ = settings.width;
  height_ = settings.height;
  // Stays null when neither screenshots nor rasterising are asked for; SDL's video system is then
  // not started at all.
  Renderer* inner = nullptr;
  if (!options_.screenshotFrames.empty() || options_.screenshots || options_.rasterise) {
    // The offscreen driver gives a real OpenGL context without a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("Could not open the offscreen video system: ") + SDL_GetError();
      return nullptr;
    }
    videoReady_ = true;
    SdlRenderer::PrepareWindowAttributes();
    window_ = SDL_CreateWindow(settings.title.c_str(), 0, 0, settings.width, settings.height,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window_ == nullptr) {
      error = std::string("Could not create the offscreen window: ") + SDL_GetError();
      return nullptr;
    }
    std::string reason;
    rasteriser_ = SdlRenderer::Create(window_, settings.width, settings.height, reason);
    if (rasteriser_ == nullptr) {
      error = "Could not find a compatible offscreen graphics device: " + reason;
      return nullptr;
    }
    inner = rasteriser_.get();
  }
  // Screenshots alone need no frame drawn but those saved.
  const auto mode = options_.rasterise ? RecordingRenderer::Rasterise::EveryFrame
                                       : RecordingRenderer::Rasterise::FramesRead;
  recorder_ = std::make_unique<RecordingRenderer>(inner, mode);
  recorder_->beforePresent = [this] { TakeScheduledScreenshot(); };
  if (options_.drawCostMs > 0) {
    // Milliseconds to clock ticks, rounded to the nearest: with 1,000,000 ticks a second, 2.5 ms
    // would be 2500. The cost is added to the scripted clock, so nothing really waits.
    const auto cost = static_cast<int64_t>(options_.drawCostMs * kFrequency / 1000.0 + 0.5);
    recorder_->onPresent = [this, cost] { counter_ += cost; };
  }
  return recorder_.get();
}

Renderer* HeadlessBackend::GetRenderer() {
  return recorder_.get();
}

void HeadlessBackend::ClientSize(int& width, int& height) const {
  width = width_;
  height = height_;
}

bool HeadlessBackend::PollEvent(Event& event) {
  // A real signal ends a headless run too (saved like a windowed one).
  if (TakeQuitSignal()) {
    event = Event{};
    event.type = Event::Type::Quit;
    return true;
  }
  for (;;) {
    // Events are kept in frame order, so the first one not yet due ends the search. At frame 5,
    // events for frames 3 and 5 are delivered and one for frame 7 waits; an event whose frame has
    // passed comes late but is not lost.
    if (nextEvent_ >= events_.size() || events_[nextEvent_].frame > frame_) return false;
    event = events_[nextEvent_++].event;
    // A pad event that is turned down is used up and the next one tried, so false still means that
    // nothing more is due.
    if (TakePadEvent(event)) break;
  }
  if (event.type == Event::Type::MouseMove || event.type == Event::Type::MouseDown ||
      event.type == Event::Type::MouseUp || event.type == Event::Type::MouseDoubleClick) {
    ClampPointerToWindow(event.x, event.y, width_, height_);
    // Stored only on delivery, so MousePosition follows the events the game has taken and not
    // those still waiting.
    mouseX_ = event.x;
    mouseY_ = event.y;
  }
  return true;
}

// Tells whether the event is to be delivered, and updates the set of connected pads on the way.
// For one pad, added, added, removed, button down gives yes, no, yes, no.
bool HeadlessBackend::TakePadEvent(const Event& event) {
  using Type = Event::Type;
  switch (event.type) {
    case Type::PadAdded:
      // A pad that is already there is not announced again (as with a real one).
      return padsConnected_.insert(event.pad).second;
    case Type::PadRemoved:
      return padsConnected_.erase(event.pad) != 0;
    case Type::PadButtonDown:
    case Type::PadButtonUp:
    case Type::PadAxisMotion:
      // An unplugged pad sends nothing.
      return padsConnected_.count(event.pad) != 0;
    default:
      return true;
  }
}

void HeadlessBackend::MousePosition(int& x, int& y) const {
  x = mouseX_;
  y = mouseY_;
}

uint32_t HeadlessBackend::Milliseconds() const {
  return static_cast<uint32_t>(counter_ * 1000 / kFrequency);
}

// Call it before polling: a frame's events become due only once frame_ has reached their number.
void HeadlessBackend::BeginTurn() {
  ++frame_;
  counter_ += kTicksPerFrame;
}

bool HeadlessBackend::ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxKind) {
  // Converted to UTF-8 for the terminal only; the record below keeps the strings as they were
  // passed.
  std::fprintf(stderr, "%s: %s\n", Cp1251ToUtf8(caption).c_str(), Cp1251ToUtf8(text).c_str());
  messageBoxes_.push_back({caption, text, recorder_ != nullptr && recorder_->FrameOpen()});
  if (onMessageBox) onMessageBox(messageBoxes_.back());
  return true;
}

// Missing refuses at once and records nothing. Fails accepts the file like a normal start and
// queues it, so the failure shows up only later, through PollFailedOpener.
bool HeadlessBackend::OpenWithShell(const std::string& file) {
  if (opener == Opener::Missing) return false;
  opened_.push_back(file);
  if (opener == Opener::Fails) failedOpeners_.push_back(file);
  return true;
}

// Reports one failure per call, oldest first; when there is none, file is left unchanged.
bool HeadlessBackend::PollFailedOpener(std::string& file) {
  if (failedOpeners_.empty()) return false;
  file = failedOpeners_.front();
  failedOpeners_.erase(failedOpeners_.begin());
  return true;
}

void HeadlessBackend::AddEvents(const std::vector<ScriptedEvent>& events) {
  // Events already delivered stay delivered; the rest are merged in frame order.
  events_.insert(events_.end(), events.begin(), events.end());
  // Stable, so events of the same frame keep the order they were added in: with frames 5 and 7
  // waiting, a new event for frame 5 lands between them. Sorting starts at nextEvent_, because
  // moving delivered events would repeat some and lose others.
  std::stable_sort(events_.begin() + static_cast<std::ptrdiff_t>(nextEvent_), events_.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
}

void HeadlessBackend::AddEvent(int64_t frame, const Event& event) {
  AddEvents({ScriptedEvent{frame, event}});
}

// Like TypeText and Click, it goes through AddEvents, so a script may be put together in any frame
// order.
void HeadlessBackend::PressKey(int64_t frame, int vk) {
  std::vector<ScriptedEvent> events;
  AppendKeyPress(events, frame, vk);
  AddEvents(events);
}

void HeadlessBackend::TypeText(int64_t frame, const std::string& utf8) {
  std::vector<ScriptedEvent> events;
  AppendText(events, frame, utf8);
  AddEvents(events);
}

void HeadlessBackend::Click(int64_t frame, int x, int y) {
  std::vector<ScriptedEvent> events;
  AppendClick(events, frame, x, y);
  AddEvents(events);
}

bool HeadlessBackend::SaveScreenshot(const std::string& path) {
  Image image;
  if (recorder_ == nullptr || !recorder_->ReadPixels(image)) return false;
  std::string error;
  if (!SavePng(image, path, &error)) {
    std::fprintf(stderr, "Could not write screenshot %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  // Only pictures really written are listed.
  screenshots_.push_back(path);
  return true;
}

void HeadlessBackend::TakeScheduledScreenshot() {
  if (options_.screenshotFrames.count(frame_) == 0) return;
  char name[64];
  // The name brings its own slash, so frame 42 becomes "/frame_000042.png" after the folder. A
  // picture that cannot be saved is counted, and the run goes on.
  std::snprintf(name, sizeof name, "/frame_%06lld.png", static_cast<long long>(frame_));
  if (!SaveScreenshot(options_.screenshotDir + name)) ++failedScreenshots_;
}

}  // namespace platform
