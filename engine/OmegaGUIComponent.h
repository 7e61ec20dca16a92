#pragma once
// The base of every widget: a rectangle in back-buffer pixels with a picture per visual state,
// event handlers, and the picture animation. Widgets are made by their group
// (TOmegaGUIList::Create) and destroyed with it.

#include "engine/Color.h"
#include "engine/OmegaGUI.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class TImageListItem;
class TOmegaBitmapFont;
class TOmegaGUIComponent;
class TOmegaGUIList;

// Sender is the widget.
using TGUINotifyEvent = std::function<void(TOmegaGUIComponent* sender)>;
// Sender is the GUI; x, y are its MouseX, MouseY.
using TGUIMouseEvent = std::function<void(TOmegaGUI* sender, platform::MouseButton button, TShiftState shift,
                                          int32_t x, int32_t y)>;
// Sender is the widget; the handler may change key.
using TGUIKeyEvent = std::function<void(TOmegaGUIComponent* sender, int32_t& key, TShiftState shift)>;

// The picture of one visual state and its animation.
struct TWidgetState {
  TImageListItem* Image = nullptr;  // not owned; none = fall back to state 0
  int32_t Pattern = -1;             // tile drawn (-1 = the whole picture)
  bool Animated = false;
  int32_t FirstPattern = -1;
  int32_t PatternCount = 0;  // the animation runs over FirstPattern .. FirstPattern + PatternCount
  int32_t Delay = 0;         // one step every Delay div 10 draws (at least every draw)
  bool Loop = true;
  bool Reverse = false;
  bool Finished = false;
  uint32_t Color = OpaqueWhite;  // ARGB
  int32_t BlendMode = 0;
};

class TOmegaGUIComponent {
 public:
  static constexpr int kStateCount = 4;
  // Visual states: normal, mouse over, mouse over with the left button down, overlay.
  static constexpr int kStateNormal = 0;
  static constexpr int kStateHover = 1;
  static constexpr int kStatePressed = 2;
  static constexpr int kStateOverlay = 3;

  static constexpr int32_t kDefaultWidth = 20;
  static constexpr int32_t kDefaultHeight = 15;

  // Takes the next number of the list's GUI and the font, text colour and text scale of the GUI's
  // bitmap font. Use TOmegaGUIList::Create, which also puts the widget into the group.
  explicit TOmegaGUIComponent(TOmegaGUIList& list);
  // Empties the widget's entry of the GUI's Components.
  virtual ~TOmegaGUIComponent();
  TOmegaGUIComponent(const TOmegaGUIComponent&) = delete;
  TOmegaGUIComponent& operator=(const TOmegaGUIComponent&) = delete;

  // Fires OnDblClick.
  virtual void DblClick();
  // Fires OnMouseEnter, then restarts the animation of all four states.
  virtual void MouseEnter();
  // Fires OnClick.
  virtual void Click();
  // Fires OnKeyPress. isChar: key is a character (code page 1251), else a virtual-key code.
  virtual void KeyPress(bool isChar, int32_t& key, TShiftState shift);
  // Called on every mouse move over the widget; nothing here.
  virtual void MouseMove();
  // Fires OnMouseLeave, then restarts the animations.
  virtual void MouseLeave();
  // Draws the picture of the current state stretched over the rectangle.
  virtual void Draw();

  // One animation step of a state, once per draw.
  void Animate(int state);
  // Restarts a state's animation (Pattern to its first tile, or its last when Reverse).
  void ResetAnimation(int state);
  void ResetAnimations();

  TOmegaGUI* GUI() const;
  // The visual state the widget would be drawn in now (states without a picture fall back to 0).
  int DrawnState() const;

  // Plain stores.
  void SetLeft(int32_t value) { Left = value; }
  void SetTop(int32_t value) { Top = value; }
  void SetWidth(int32_t value) { Width = value; }
  void SetHeight(int32_t value) { Height = value; }
  // State setters; states outside 0..3 are ignored.
  void SetStateImage(int state, TImageListItem* item);
  // Sets Pattern and FirstPattern.
  void SetStatePattern(int state, int32_t pattern);
  void SetStateBlendMode(int state, int32_t mode);
  void SetStateColor(int state, uint32_t color);
  // State getters; states outside 0..3 read as state 0.
  const TWidgetState& State(int state) const;
  TImageListItem* StateImage(int state) const { return State(state).Image; }
  int32_t StatePattern(int state) const { return State(state).Pattern; }
  int32_t StateBlendMode(int state) const { return State(state).BlendMode; }

  // Widget number: index into the GUI's Components.
  const int32_t ID;
  TOmegaGUIList* const List;
  // Free label (the game stores "0" or a slot number).
  std::string Name;
  // Drawn when Visible; takes the mouse only when Visible and Enabled.
  bool Visible = true;
  bool Enabled = true;
  // Rectangle in back-buffer pixels; it contains its right and bottom edge (Left + Width).
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = kDefaultWidth;
  int32_t Height = kDefaultHeight;
  std::array<TWidgetState, kStateCount> States{};
  bool MirrorY = false;
  bool MirrorX = false;
  // Caption and text font; not owned.
  TOmegaBitmapFont* Font = nullptr;
  uint32_t TextColor = OpaqueWhite;
  float TextRotation = 0;  // degrees; edit texts only
  float TextScaleX = 1;
  float TextScaleY = 1;
  // Rotation of the picture about its middle, degrees.
  float Angle = 0;
  // Draw the state-3 overlay always.
  bool ShowOverlay = false;
  // Draws since the last animation step.
  int32_t AnimTick = 0;

  TGUINotifyEvent OnClick;
  TGUINotifyEvent OnDblClick;
  TGUINotifyEvent OnMouseEnter;
  TGUINotifyEvent OnMouseLeave;
  TGUIMouseEvent OnMouseDown;
  TGUIMouseEvent OnMouseUp;
  TGUIKeyEvent OnKeyPress;

 protected:
  // True while the widget with this number is still this one. Handlers may free the widget's group;
  // after calling one, code must ask this (with values saved before the call) before touching
  // members.
  static bool Exists(TOmegaGUI* gui, int32_t id, const TOmegaGUIComponent* widget);
  // Draws a state's picture stretched over the rectangle, rotated by Angle.
  void DrawStretched(int state);

 private:
  static bool ValidState(int state) { return state >= 0 && state < kStateCount; }
};

}  // namespace engine
