/*
 * Runs the window, input, clock and message boxes on SDL. OpenWindow starts video, makes the
 * window and its renderer, then turns on text input and gamepads; the destructor undoes this in
 * reverse. PollEvent translates SDL's events into the platform's own, one per call, and keeps
 * surplus ones in pending_ for the next calls. Mouse positions, whether from events or asked for
 * directly, pass through ToBackBuffer, so they share one coordinate space and one clamp.
 */
#include "platform/SdlBackend.h"

#include "platform/Codepage.h"
#include "platform/KeyMap.h"
#include "platform/MessageText.h"
#include "platform/Pointer.h"
#include "platform/SdlRenderer.h"
#include "platform/Shell.h"
#include "platform/Signals.h"

#include <SDL.h>
#include <cstdio>
#include <map>

namespace platform {
namespace {

// Keys that also produce a character message, as the old window system sent them.
int ControlCharacterOf(int vk) {
  // The key code itself serves as the character. SDL's text input events carry typed text and not
  // these keys, so PollEvent adds the character message itself; -1 means the key has none.
  switch (vk) {
    case vk::kBack:
    case vk::kTab:
    case vk::kReturn:
    case vk::kEscape:
      return vk;
    default:
      return -1;
  }
}

MouseButton ToMouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    // Side buttons end up here as well and act as the left one.
    default:
      return MouseButton::Left;
  }
}

// SDL's game-controller buttons and axes that the game knows; the rest (paddles, touchpads and
// the like) it has no use for.
struct ButtonPair {
  SDL_GameControllerButton sdl;
  PadButton ours;
};
constexpr ButtonPair kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DPadRight},
};
struct AxisPair {
  SDL_GameControllerAxis sdl;
  PadAxis ours;
};
constexpr AxisPair kAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, PadAxis::LeftX},
    {SDL_CONTROLLER_AXIS_LEFTY, PadAxis::LeftY},
    {SDL_CONTROLLER_AXIS_RIGHTX, PadAxis::RightX},
    {SDL_CONTROLLER_AXIS_RIGHTY, PadAxis::RightY},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, PadAxis::TriggerLeft},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PadAxis::TriggerRight},
};

// Looks an SDL code up in one of the tables above. The events carry the code as a plain byte,
// which is compared with the enum's value. Without a match out stays as it was and the caller
// drops the event.
template <typename Pair, typename Ours, size_t N>
bool Translate(const Pair (&table)[N], Uint8 sdl, Ours& out) {
  for (const Pair& pair : table) {
    if (pair.sdl == sdl) {
      out = pair.ours;
      return true;
    }
  }
  return false;
}

}  // namespace

// Open gamepads by instance id, the id SDL uses in removal, button and axis events. An entry owns
// one reference to its controller, which must be closed when the entry goes. ready tells the
// destructor whether there is a subsystem to shut down.
struct SdlBackend::Pads {
  bool ready = false;
  std::map<SDL_JoystickID, SDL_GameController*> open;
};

SdlBackend::SdlBackend() : pads_(std::make_unique<Pads>()) {
  // The game handles SIGTERM, SIGINT and SIGHUP itself (it saves first): SDL must not take them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  frequency_ = static_cast<int64_t>(SDL_GetPerformanceFrequency());
  // WaitUntil divides by this, so it must stay above 0.
  if (frequency_ <= 0) frequency_ = 1000;
}

// The order matters: controllers close before their subsystem quits, and the renderer goes before
// the window it was created on. The checks let this run after an OpenWindow that failed halfway or
// was not called.
SdlBackend::~SdlBackend() {
  for (const auto& [id, controller] : pads_->open) SDL_GameControllerClose(controller);
  pads_->open.clear();
  if (pads_->ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  renderer_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On failure returns null with the reason in error. What was already set up stays in the members,
// and the destructor releases it.
Renderer* SdlBackend::OpenWindow(const WindowSettings& settings, std::string& error) {
  settings_ = settings;
  if (!videoReady_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("Could not open the video system: ") + SDL_GetError();
      return nullptr;
    }
    videoReady_ = true;
  }
  // Keep the desktop's compositor running.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SDL reads the OpenGL attributes while creating an OpenGL window, so this has to come before
  // SDL_CreateWindow.
  SdlRenderer::PrepareWindowAttributes();
  window_ =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                       settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
  if (window_ == nullptr) {
    error = std::string("Could not create the game window: ") + SDL_GetError();
    return nullptr;
  }
  std::string reason;
  renderer_ = SdlRenderer::Create(window_, settings.width, settings.height, reason);
  if (renderer_ == nullptr) {
    error = "Could not find a compatible graphics device: " + reason;
    return nullptr;
  }
  // Makes SDL send the SDL_TEXTINPUT events that PollEvent turns into characters.
  SDL_StartTextInput();
  OpenPads();
  return renderer_.get();
}

void SdlBackend::OpenPads() {
  if (pads_->ready) return;
  // Without gamepad support the keyboard and mouse still play the whole game. SDL reads extra
  // mappings from SDL_GAMECONTROLLERCONFIG here; pads already plugged in arrive as added events.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "Kartova: no gamepads: %s\n", SDL_GetError());
    return;
  }
  pads_->ready = true;
}

// Fills out and returns true when the game should see the event; false drops it. The pad number
// handed on is the instance id in all cases, also for added pads, where SDL gives a device index
// instead.
bool SdlBackend::PadEvent(const SDL_Event& e, Event& out) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // which is a device index here; the same pad may be announced twice (at start-up).
      SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
      if (controller == nullptr) {
        std::fprintf(stderr, "Kartova: could not open a gamepad: %s\n", SDL_GetError());
        return false;
      }
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (pads_->open.count(id) != 0) {
        SDL_GameControllerClose(controller);  // drops the extra reference just taken
        return false;
      }
      pads_->open[id] = controller;
      out.type = Event::Type::PadAdded;
      out.pad = id;
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // which is the instance id here.
      const auto it = pads_->open.find(e.cdevice.which);
      // A pad that could not be opened was not announced, so its removal is not reported either.
      if (it == pads_->open.end()) return false;
      SDL_GameControllerClose(it->second);
      pads_->open.erase(it);
      out.type = Event::Type::PadRemoved;
      out.pad = e.cdevice.which;
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (!Translate(kButtons, e.cbutton.button, out.padButton)) return false;
      out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? Event::Type::PadButtonDown : Event::Type::PadButtonUp;
      out.pad = e.cbutton.which;
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (!Translate(kAxes, e.caxis.axis, out.padAxis)) return false;
      out.type = Event::Type::PadAxisMotion;
      out.pad = e.caxis.which;
      // SDL's reading goes on unscaled: -32768 to 32767 for sticks, 0 to 32767 for triggers.
      out.value = e.caxis.value;
      return true;
    default:
      return false;
  }
}

Renderer* SdlBackend::GetRenderer() {
  return renderer_.get();
}

void SdlBackend::SetTitle(const std::string& title) {
  settings_.title = title;
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlBackend::ClientSize(int& width, int& height) const {
  // Mouse positions are handed on in back-buffer pixels.
  width = settings_.width;
  // This is the size asked for in OpenWindow; resizing the window does not change it, since the
  // picture is scaled instead.
  height = settings_.height;
}

// Returns 0 when the rate is unknown: no window yet, a failed query, or a display mode that
// reports none.
double SdlBackend::DisplayRefreshRate() const {
  if (window_ == nullptr) return 0;
  // The display the window is on now: it may have been moved to another.
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode mode{};
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

// A quit signal goes ahead of everything, even before video is up. Queued events come next, ahead
// of new SDL ones, so a character directly follows the key press that made it.
bool SdlBackend::PollEvent(Event& event) {
  if (TakeQuitSignal()) {
    event = Event{};
    event.type = Event::Type::Quit;
    return true;
  }
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
    return true;
  }
  if (!videoReady_) return false;
  SDL_Event e;
  // Events with no translation leave the switch and the loop fetches the next one, so false means
  // SDL's queue has run dry, not that one event was skipped.
  while (SDL_PollEvent(&e) != 0) {
    Event out;
    switch (e.type) {
      case SDL_QUIT:
        out.type = Event::Type::CloseRequest;
        event = out;
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const int vk = VirtualKeyFromScancode(e.key.keysym.scancode);
        if (vk < 0 || vk >= vk::kKeyCount) break;
        out.type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
        out.key = vk;
        // Enter, for example, returns KeyDown now and leaves its Char in pending_ for the next
        // call. Repeats of a held key take the same path.
        if (e.type == SDL_KEYDOWN) {
          const int ch = ControlCharacterOf(vk);
          if (ch >= 0) {
            Event chr;
            chr.type = Event::Type::Char;
            chr.ch = static_cast<uint8_t>(ch);
            pending_.push_back(chr);
          }
        }
        event = out;
        return true;
      }
      case SDL_TEXTINPUT: {
        // One SDL event may carry several characters, and the game gets one Char per code page
        // byte. pending_ was empty on the way in, so the front taken below is the first byte of
        // this text; it stays empty if nothing could be converted.
        const std::string bytes = TypedTextToCp1251(e.text.text);
        for (char c : bytes) {
          Event chr;
          chr.type = Event::Type::Char;
          // Where char is signed, a Cyrillic letter such as byte 0xC0 would otherwise arrive as
          // -64 instead of 192.
          chr.ch = static_cast<uint8_t>(c);
          pending_.push_back(chr);
        }
        if (!pending_.empty()) {
          event = pending_.front();
          pending_.pop_front();
          return true;
        }
        break;
      }
      case SDL_WINDOWEVENT:
        // The window's picture may be gone: draw the next frame even if it is unchanged.
        if (renderer_ != nullptr) renderer_->Invalidate();
        // Minimising and hiding count as losing focus too, so the game can get several FocusLost
        // events in a row.
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            out.type = Event::Type::FocusLost;
            event = out;
            return true;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.type = Event::Type::FocusGained;
            event = out;
            return true;
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION:
        out.type = Event::Type::MouseMove;
        ToBackBuffer(e.motion.x, e.motion.y, out.x, out.y);
        event = out;
        return true;
      // SDL counts quick presses: counts 1, 2 and 3 become MouseDown, MouseDoubleClick and
      // MouseDown. A release is MouseUp whatever the count.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        out.button = ToMouseButton(e.button.button);
        ToBackBuffer(e.button.x, e.button.y, out.x, out.y);
        if (e.type == SDL_MOUSEBUTTONUP) {
          out.type = Event::Type::MouseUp;
        } else {
          // The second press of a double click arrives as its own message, like the old window system's.
          out.type = e.button.clicks == 2 ? Event::Type::MouseDoubleClick : Event::Type::MouseDown;
        }
        event = out;
        return true;
      default:
        if (PadEvent(e, out)) {
          event = out;
          return true;
        }
        break;
    }
  }
  return false;
}

void SdlBackend::ToBackBuffer(int windowX, int windowY, int& x, int& y) const {
  // Before there is a renderer, window coordinates are used unchanged, though still clamped.
  if (renderer_ != nullptr) {
    renderer_->WindowToBackBuffer(windowX, windowY, x, y);
  } else {
    x = windowX;
    y = windowY;
  }
  // A pointer far outside the window must not reach the sprites' arithmetic.
  ClampPointerToWindow(x, y, settings_.width, settings_.height);
}

void SdlBackend::MousePosition(int& x, int& y) const {
  int wx = 0, wy = 0;
  // SDL updates this state as events are pumped, so the position is as fresh as the last PollEvent
  // that reached SDL.
  SDL_GetMouseState(&wx, &wy);
  ToBackBuffer(wx, wy, x, y);
}

void SdlBackend::ShowSystemCursor(bool show) {
  if (videoReady_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

int64_t SdlBackend::Counter() const {
  return static_cast<int64_t>(SDL_GetPerformanceCounter());
}
int64_t SdlBackend::CounterFrequency() const {
  return frequency_;
}
uint32_t SdlBackend::Milliseconds() const {
  // Wraps to 0 after about 49.7 days (2^32 ms); compare two readings by unsigned subtraction.
  return SDL_GetTicks();
}

// due is in Counter ticks. A time already past returns at once.
void SdlBackend::WaitUntil(int64_t due) {
  // Sleep through most of the wait and spin only the last stretch: the frame still starts on time,
  // and the processor rests meanwhile.
  const int64_t spinTicks = frequency_ / 1000 * 2;  // 2 ms
  for (;;) {
    const int64_t remaining = due - Counter();
    if (remaining <= 0) return;
    if (remaining > spinTicks) {
      // With 1,000,000 ticks a second spinTicks is 2000: 10,000 ticks left sleep (10,000 - 2000) *
      // 1000 / 1,000,000 = 8 ms. With 2500 left the division gives 0, so 1 ms is used. The loop
      // then measures again, since a sleep may overrun.
      const auto ms = static_cast<Uint32>((remaining - spinTicks) * 1000 / frequency_);
      SDL_Delay(ms > 0 ? ms : 1);
    } else {
      SDL_Delay(0);
    }
  }
}

// Takes code page text, while SDL and the terminal get UTF-8. Returns false just when an OkCancel
// box was answered with something other than OK.
bool SdlBackend::ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxKind kind) {
  const std::string utf8Caption = Cp1251ToUtf8(caption);
  const std::string utf8Text = Cp1251ToUtf8(text);
  // Printed before the box, so the message is still reported where no box can be shown.
  std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
  const std::string shown = WrapMessageText(utf8Text);
  const Uint32 flags = kind == MessageBoxKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  if (kind == MessageBoxKind::OkCancel) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
    };
    const SDL_MessageBoxData data{flags, window_, utf8Caption.c_str(), shown.c_str(), 2, buttons, nullptr};
    int pressed = 0;
    // A box that cannot be shown counts as OK.
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return true;
    // Closing the box without choosing a button gives -1 in SDL, which counts as Cancel.
    return pressed == 1;
  }
  SDL_ShowSimpleMessageBox(flags, utf8Caption.c_str(), shown.c_str(), window_);
  return true;
}

bool SdlBackend::OpenWithShell(const std::string& file) {
  return LaunchOpener(file);
}

bool SdlBackend::PollFailedOpener(std::string& file) {
  // The namespace is needed: the bare name would find this method, which would then call itself.
  return platform::PollFailedOpener(file);
}

}  // namespace platform
