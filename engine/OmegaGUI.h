#pragma once
// The widget manager of the game window: the menus' clickable pictures and the name box are widgets
// drawn inside the frame, not windows of their own. While attached, the GUI sees every window event
// first (the application's message hook): it turns mouse positions into back-buffer pixels, finds
// the widget under the mouse and calls the widgets' handlers. Once per frame the game asks it to
// draw all widgets.
//
// Widgets live in groups (TOmegaGUIList), one per menu page. The GUI owns its groups and each group
// owns its widgets; the game keeps plain pointers to both and frees a page with FreeList. Widget
// numbers (ID) grow for the whole run; the Components table keeps one entry per number ever given
// and empties it when the widget goes, so input that still names a destroyed widget is ignored.

#include "engine/OmegaScreen.h"
#include "platform/Backend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TApplication;
class TImageListItem;
class TOmegaBitmapFont;
class TOmegaGUIComponent;
class TOmegaGUIList;

// Modifier keys and mouse buttons held when an event happened (bit flags).
using TShiftState = uint8_t;
enum TShiftFlag : TShiftState {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};

// The input fields of the GUI, copied before each input event is applied (hover changes are found
// by comparing with the copy).
struct TGUIInputState {
  int32_t MouseX = 0;
  int32_t MouseY = 0;
  int32_t Hover = -1;
  int32_t Pressed = -1;
  int32_t Focus = 0;
  bool LeftDown = false;
  bool RightDown = false;
  bool MiddleDown = false;
};

class TOmegaGUI final : public TScreenClient {
 public:
  // Mouse moves closer together than this (by the system millisecond clock) are dropped.
  static constexpr uint32_t kMouseMoveIntervalMs = 10;

  // Nearest integer with ties to even: the rounding of all widget arithmetic. NaN gives 0; values
  // beyond the 32-bit range are clamped.
  static int32_t Round(double value);

  // application: whose message hook the GUI installs and whose millisecond clock samples the mouse.
  explicit TOmegaGUI(TApplication* application);
  // Destroys the groups, last first, and removes the message hook.
  ~TOmegaGUI() override;
  TOmegaGUI(const TOmegaGUI&) = delete;
  TOmegaGUI& operator=(const TOmegaGUI&) = delete;

  // The screen drawn on and measured against. Registers the GUI with it, so it is detached before a
  // device reset and attached again after every device creation or reset.
  TOmegaScreen* OmegaScreen() const { return screen_; }
  void SetOmegaScreen(TOmegaScreen* screen);
  // Default font of new widgets (captions and edit texts); not owned.
  TOmegaBitmapFont* OmegaBitmapFont = nullptr;
  // Drawn whole at 0,0 under all widgets when set (the game sets none); not owned.
  TImageListItem* Background = nullptr;

  // Groups, drawn and hit-tested in this order.
  const std::vector<std::unique_ptr<TOmegaGUIList>>& Lists() const { return lists_; }
  // A new empty group at the end of Lists (Enabled and Visible). The GUI owns it.
  TOmegaGUIList* NewList(std::string name = {});
  // Destroys a group and its widgets. Null and groups of other GUIs are ignored. Safe from inside a
  // widget's handler, also for the group of that widget (nothing of it is touched afterwards).
  void FreeList(TOmegaGUIList* list);
  // Moves a group to the end of Lists: drawn last, wins hit tests.
  void BringToFront(TOmegaGUIList* list);

  // The widget with this number, or null (0, negative, never given, or destroyed).
  TOmegaGUIComponent* Component(int32_t id) const;
  // Size of the Components table: entry 0 stands for the GUI itself, entry n for widget n.
  int32_t ComponentCount() const { return static_cast<int32_t>(components_.size()); }
  // Number the next widget gets.
  int32_t NextID() const { return nextID_; }

  // Installs the message hook (when not yet installed), takes the screen's window and computes the
  // scale factors. Without a screen nothing happens.
  void Attach();
  // Removes the message hook.
  void Detach();
  bool HookInstalled() const { return hookInstalled_; }
  // The window whose events the hook takes (null before the screen has one).
  platform::Backend* Window() const { return window_; }
  // Back-buffer pixels per client pixel (1 when the screen or client size is 0).
  float ScaleFactorX() const { return scaleFactorX_; }
  float ScaleFactorY() const { return scaleFactorY_; }

  // The message hook: applies one window event to the widgets. Returns true when the event was
  // handled (the form does not see it); key-down events always go on to the form.
  bool MessageHook(const platform::Event& event);
  // Finds the widget under MouseX, MouseY (Hover) and fires enter and leave events.
  void UpdateHover();
  // A mouse button went down or up over the hovered widget.
  void MouseButton(platform::MouseButton button, bool down, bool isDouble);
  // A key (isChar false: virtual-key code) or character (isChar true: code page 1251 byte) for the
  // focused widget.
  void KeyEvent(bool isChar, int32_t key);
  // Draws the background and every visible widget of every visible group.
  void Draw();

  void DeviceRestore() override { Attach(); }
  void DeviceRelease() override { Detach(); }

  // Input state. Mouse position in back-buffer pixels; Hover: ID of the widget under the mouse (0
  // none, -1 before the first move); Pressed: Hover when the left button went down (-1 otherwise);
  // Focus: ID of the widget receiving keys (0 or -1 none).
  int32_t MouseX = 0;
  int32_t MouseY = 0;
  int32_t Hover = -1;
  int32_t Pressed = -1;
  int32_t Focus = 0;
  bool LeftDown = false;
  bool RightDown = false;
  bool MiddleDown = false;
  TGUIInputState PreviousState;
  // Mouse-button presses taken so far, whichever widget (or none) was under the pointer: screens
  // that skip on any click compare it.
  uint32_t ButtonPresses = 0;

 private:
  friend class TOmegaGUIComponent;

  // Widgets take their number here and give it back when destroyed.
  int32_t Register(TOmegaGUIComponent* widget);
  void Unregister(int32_t id, const TOmegaGUIComponent* widget);
  bool HasList(const TOmegaGUIList* list) const;
  void SaveState();
  void UpdateScaleFactors();
  bool MouseMoveEvent(const platform::Event& event);
  // Takes the event's position as the pointer's and finds the widget under it.
  void PointAt(const platform::Event& event);

  TApplication* application_;
  TOmegaScreen* screen_ = nullptr;
  platform::Backend* window_ = nullptr;
  std::vector<std::unique_ptr<TOmegaGUIList>> lists_;
  std::vector<TOmegaGUIComponent*> components_;
  int32_t nextID_ = 1;
  bool hookInstalled_ = false;
  float scaleFactorX_ = 1.0f;
  float scaleFactorY_ = 1.0f;
  // Millisecond clock at the last accepted mouse move.
  uint32_t lastMouseMoveMs_ = 0;
  bool mouseMoveSeen_ = false;
};

}  // namespace engine
