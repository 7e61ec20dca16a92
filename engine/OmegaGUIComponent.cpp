/*
 * Keeps a widget's number registered with the GUI for its lifetime, passes input events on to the
 * game's handlers, and picks, draws and animates the picture for the current state. Hover and
 * button state are read from the GUI at each draw, so nothing here has to be told when they
 * change. Animations advance by draws rather than by time, and the mouse entering or leaving
 * restarts them. A handler may destroy the widget it was called for, so calls to handlers come
 * last or are followed by an existence check.
 */
#include "engine/OmegaGUIComponent.h"

#include "engine/OmegaBitmapFont.h"
#include "engine/OmegaGUIList.h"
#include "engine/OmegaImageList.h"

namespace engine {

namespace {
// Pictures turn about their middle and are drawn at their own size.
constexpr float kMiddle = 0.5f;
constexpr float kUnscaled = 1.0f;
// Animation delays are given in tenths of the step count.
constexpr int32_t kDelayUnit = 10;
}  // namespace

// Registration happens before the rest of the widget is set up, so Register receives an object
// still under construction. Without a default font the text colour and scales keep their header
// defaults.
TOmegaGUIComponent::TOmegaGUIComponent(TOmegaGUIList& list) : ID(list.GUI()->Register(this)), List(&list) {
  Font = list.GUI()->OmegaBitmapFont;
  if (Font != nullptr) {
    TextColor = MakeColor(static_cast<uint32_t>(Font->Red()), static_cast<uint32_t>(Font->Green()),
                          static_cast<uint32_t>(Font->Blue()), static_cast<uint32_t>(Font->Alpha()));
    TextScaleX = Font->ScaleX;
    TextScaleY = Font->ScaleY;
  }
}

TOmegaGUIComponent::~TOmegaGUIComponent() {
  List->GUI()->Unregister(ID, this);
}

TOmegaGUI* TOmegaGUIComponent::GUI() const {
  return List->GUI();
}

// Compares addresses without dereferencing widget, so a dangling pointer is fine here; gui itself
// must still be alive.
bool TOmegaGUIComponent::Exists(TOmegaGUI* gui, int32_t id, const TOmegaGUIComponent* widget) {
  return gui->Component(id) == widget;
}

void TOmegaGUIComponent::DblClick() {
  if (!OnDblClick) return;
  // Running the member directly would destroy the std::function during its own call.
  const TGUINotifyEvent handler = OnDblClick;  // the handler may free this widget
  handler(this);
}

void TOmegaGUIComponent::MouseEnter() {
  // Saved now because List and ID can't be read once the handler has freed the widget.
  TOmegaGUI* gui = GUI();
  const int32_t id = ID;
  if (OnMouseEnter) {
    const TGUINotifyEvent handler = OnMouseEnter;
    handler(this);
    if (!Exists(gui, id, this)) return;
  }
  ResetAnimations();
}

void TOmegaGUIComponent::Click() {
  if (!OnClick) return;
  const TGUINotifyEvent handler = OnClick;
  handler(this);
}

// The handler isn't told whether key is a character or a key code; its changes to key reach the
// caller through the reference.
void TOmegaGUIComponent::KeyPress(bool, int32_t& key, TShiftState shift) {
  if (!OnKeyPress) return;
  const TGUIKeyEvent handler = OnKeyPress;
  handler(this, key, shift);
}

void TOmegaGUIComponent::MouseMove() {}

void TOmegaGUIComponent::MouseLeave() {
  TOmegaGUI* gui = GUI();
  const int32_t id = ID;
  if (OnMouseLeave) {
    const TGUINotifyEvent handler = OnMouseLeave;
    handler(this);
    if (!Exists(gui, id, this)) return;
  }
  ResetAnimations();
}

int TOmegaGUIComponent::DrawnState() const {
  const TOmegaGUI* gui = GUI();
  int state = kStateNormal;
  // Only the button's current state counts, so dragging onto the widget with the left button held
  // also shows it pressed.
  if (gui->Hover == ID) state = gui->LeftDown ? kStatePressed : kStateHover;
  if (States[static_cast<size_t>(state)].Image == nullptr) state = kStateNormal;
  return state;
}

void TOmegaGUIComponent::DrawStretched(int state) {
  const TWidgetState& s = States[static_cast<size_t>(state)];
  // A widget without a picture is not drawn (the game never shows one).
  if (s.Image == nullptr) return;
  s.Image->DrawStretch(TRect{0, 0, Width, Height}, Left, Top, Angle, kMiddle, kMiddle, kUnscaled, kUnscaled,
                       RedOf(s.Color), GreenOf(s.Color), BlueOf(s.Color), AlphaOf(s.Color), MirrorY, MirrorX,
                       s.Pattern, s.BlendMode);
}

void TOmegaGUIComponent::Draw() {
  const int state = DrawnState();
  DrawStretched(state);
  // Stepping after drawing lets the first tile appear before the animation moves on.
  if (States[static_cast<size_t>(state)].Animated) Animate(state);
}

void TOmegaGUIComponent::Animate(int state) {
  if (!ValidState(state)) return;
  TWidgetState& s = States[static_cast<size_t>(state)];
  if (s.Finished) return;
  ++AnimTick;
  // Delay 30 steps on every third draw; anything below 20 steps on every draw. All states share
  // AnimTick.
  if (s.Delay / kDelayUnit > AnimTick) return;
  AnimTick = 0;
  // The last tile is included: FirstPattern 4 with PatternCount 3 plays 4, 5, 6, 7.
  const int32_t last = s.FirstPattern + s.PatternCount;
  if (!s.Reverse) {
    ++s.Pattern;
    if (s.Pattern > last) {
      if (s.Loop) {
        s.Pattern = s.FirstPattern;
      } else {
        s.Finished = true;
        s.Pattern = last;
      }
    }
  } else {
    --s.Pattern;
    if (s.Pattern < s.FirstPattern + 1) {
      if (s.Loop) {
        s.Pattern = last;
      } else {
        s.Finished = true;
        s.Pattern = s.FirstPattern;
      }
    }
  }
}

void TOmegaGUIComponent::ResetAnimation(int state) {
  if (!ValidState(state)) return;
  TWidgetState& s = States[static_cast<size_t>(state)];
  // AnimTick keeps its value, so the first step after a restart can come early.
  s.Pattern = s.Reverse ? s.FirstPattern + s.PatternCount : s.FirstPattern;
  s.Finished = false;
}

void TOmegaGUIComponent::ResetAnimations() {
  for (int state = 0; state < kStateCount; ++state) ResetAnimation(state);
}

void TOmegaGUIComponent::SetStateImage(int state, TImageListItem* item) {
  if (ValidState(state)) States[static_cast<size_t>(state)].Image = item;
}

void TOmegaGUIComponent::SetStatePattern(int state, int32_t pattern) {
  if (!ValidState(state)) return;
  States[static_cast<size_t>(state)].Pattern = pattern;
  // Without this, the next mouse enter or leave would reset Pattern to the old first tile.
  States[static_cast<size_t>(state)].FirstPattern = pattern;
}

void TOmegaGUIComponent::SetStateBlendMode(int state, int32_t mode) {
  if (ValidState(state)) States[static_cast<size_t>(state)].BlendMode = mode;
}

void TOmegaGUIComponent::SetStateColor(int state, uint32_t color) {
  if (ValidState(state)) States[static_cast<size_t>(state)].Color = color;
}

const TWidgetState& TOmegaGUIComponent::State(int state) const {
  return States[static_cast<size_t>(ValidState(state) ? state : kStateNormal)];
}

}  // namespace engine
