#pragma once
// What the game needs from the operating system: the window and its events, the clocks, message
// boxes, the pointer and the shell. Two implementations: a real one on SDL2 and a headless one
// (virtual clock, scripted input, recording renderer) for tests and benchmarks.

#include "platform/Clock.h"
#include "platform/Pad.h"
#include "platform/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Windows virtual-key codes that the game reads.
namespace vk {
constexpr int kBack = 8;
constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kShift = 16;
constexpr int kControl = 17;
constexpr int kMenu = 18;
constexpr int kPause = 19;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kPrior = 33;
constexpr int kNext = 34;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kInsert = 45;
constexpr int kDelete = 46;
constexpr int kNumpad0 = 96;
constexpr int kF1 = 112;
constexpr int kKeyCount = 256;
}  // namespace vk

enum class MouseButton : uint8_t { Left, Right, Middle };

struct Event {
  enum class Type : uint8_t {
    None,
    CloseRequest,  // the window's close box, Alt+F4, the window manager asking the window to close
    Quit,          // SIGTERM, SIGINT or SIGHUP arrived: save and end now
    KeyDown,       // key: virtual-key code 0..255
    KeyUp,
    Char,       // ch: one code page 1251 byte (also 8, 13, 27 for Backspace, Enter, Esc)
    MouseMove,  // x, y: back-buffer pixels
    MouseDown,  // button, x, y
    MouseUp,
    MouseDoubleClick,
    PadAdded,       // pad: a gamepad was plugged in (or was there at the start)
    PadRemoved,     // pad: it was pulled out
    PadButtonDown,  // pad, padButton
    PadButtonUp,
    PadAxisMotion,  // pad, padAxis, value (kPadAxisMin..kPadAxisMax)
    FocusLost,      // the window lost the keyboard focus, or was minimised or hidden
    FocusGained,    // it has the focus again
  };
  Type type = Type::None;
  int key = 0;
  uint8_t ch = 0;
  int x = 0;
  int y = 0;
  MouseButton button = MouseButton::Left;
  // Which pad: a number that stays the same while it is plugged in (a replugged pad gets a new one).
  int pad = 0;
  PadButton padButton = PadButton::A;
  PadAxis padAxis = PadAxis::LeftX;
  int value = 0;
};

enum class MessageBoxKind : uint8_t { Ok, OkCancel, Error };

struct WindowSettings {
  std::string title = "Kartova";
  int width = 800;  // back-buffer (logical) size
  int height = 600;
};

class Backend : public Clock {
 public:
  virtual ~Backend() = default;

  // Opens the window and its renderer. Returns null and fills error (with the library's own
  // reason) when that fails.
  virtual Renderer* OpenWindow(const WindowSettings& settings, std::string& error) = 0;
  virtual Renderer* GetRenderer() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Client size of the window in back-buffer pixels (the picture is scaled to the real window).
  virtual void ClientSize(int& width, int& height) const = 0;
  // Refresh rate of the display showing the window, in pictures a second; 0 when it is not known.
  virtual double DisplayRefreshRate() const { return 0; }

  // Next pending event; false when there is none.
  virtual bool PollEvent(Event& event) = 0;
  // Pointer position in back-buffer pixels.
  virtual void MousePosition(int& x, int& y) const = 0;
  virtual void ShowSystemCursor(bool show) = 0;

  // Called by the loop at the start of every turn (the headless clock advances one frame here).
  virtual void BeginTurn() {}
  // Called before each further game frame that a turn runs to catch up with the clock, before the
  // events that came meanwhile are read (the headless backend counts it as a frame of its own).
  virtual void BeginCatchUpFrame() {}
  // Lets the processor rest until the counter reaches due (the real backend sleeps most of the
  // wait and spins the last stretch; the headless one returns at once).
  virtual void WaitUntil(int64_t due) = 0;

  // Shows a message box; returns true for OK.
  virtual bool ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxKind kind) = 0;
  // Opens a file or link with the desktop's handler; the name is passed as one argument. False when
  // the handler could not be started at all.
  virtual bool OpenWithShell(const std::string& file) = 0;
  // A handler started earlier that has ended in failure since the last call: true and its file.
  virtual bool PollFailedOpener(std::string& file) = 0;
  virtual void Beep() = 0;

  // True for the headless backend (no window, no audio device, virtual clock).
  virtual bool Headless() const = 0;
};

}  // namespace platform
