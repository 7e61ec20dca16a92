/*
 * Drives widgets with scripted input and records what comes out at two places. The free functions
 * build single events, Turn schedules them for the coming frame and runs the application loop
 * once, and the other input helpers are built on Turn, so each of their steps costs whole frames.
 * On the widget side, Make creates a control and Watch ties its handlers to a Fired. On the form
 * side, OnFormEvent appends each event type it is given to formEvents, which FormSaw counts.
 */
#pragma once
// The widget tests' setup: a headless window, the application whose loop delivers scripted events
// through the GUI's message hook, a screen, an image list, a bitmap font and a GUI with one page.

#include "engine/Application.h"
#include "engine/OmegaBitmapFont.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaEdit.h"
#include "engine/OmegaGUI.h"
#include "engine/OmegaGUIList.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaScreen.h"
#include "engine/OmegaScrollBar.h"
#include "platform/HeadlessBackend.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace gui_fixture {

using engine::TOmegaBar;
using engine::TOmegaButton;
using engine::TOmegaEdit;
using engine::TOmegaGUIComponent;
using engine::TOmegaGUIList;
using engine::TOmegaScrollBar;
using platform::Event;
using EventType = platform::Event::Type;

inline Event MouseEvent(EventType type, int x, int y,
                        platform::MouseButton button = platform::MouseButton::Left) {
  Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.button = button;
  return e;
}
inline Event Move(int x, int y) {
  return MouseEvent(EventType::MouseMove, x, y);
}
inline Event Down(int x, int y) {
  return MouseEvent(EventType::MouseDown, x, y);
}
inline Event Up(int x, int y) {
  return MouseEvent(EventType::MouseUp, x, y);
}
inline Event KeyDown(int vk) {
  Event e;
  e.type = EventType::KeyDown;
  e.key = vk;
  return e;
}
inline Event Char(uint8_t ch) {
  Event e;
  e.type = EventType::Char;
  e.ch = ch;
  return e;
}

// Counts of the events a widget fired.
struct Fired {
  int clicks = 0;
  int dblClicks = 0;
  int enters = 0;
  int leaves = 0;
  int downs = 0;
  int ups = 0;
  int keys = 0;
};

class GuiTest : public ::testing::Test {
 protected:
  GuiTest() {
    // The screen gets its window before Initialize, and the GUI gets its font and screen before
    // Attach; keep this order when adding to the setup. The page comes last because the finished
    // GUI creates it.
    screen.SetWindow(&backend);
    screen.Initialize();
    font.SetCharacters("");
    gui.OmegaBitmapFont = &font;
    gui.SetOmegaScreen(&screen);
    gui.Attach();
    page = gui.NewList("GUI2");
    app.OnFormEvent = [this](const Event& e) { formEvents.push_back(e.type); };
  }

  // One loop turn (one frame) delivering these events.
  void Turn(std::initializer_list<Event> events) {
    // Scheduled one frame ahead of the backend's current one, so that the turn run just below
    // picks the events up, in the order of the list.
    const int64_t frame = backend.Frame() + 1;
    for (const Event& e : events) backend.AddEvent(frame, e);
    app.ProcessTurn();
  }
  // Moves the mouse in a turn of its own (moves closer than 10 ms apart are dropped).
  void MoveTo(int x, int y) { Turn({Move(x, y)}); }
  void ClickAt(int x, int y) {
    MoveTo(x, y);
    // Press and release share one turn, after the move had its own, so a click costs two frames.
    Turn({Down(x, y), Up(x, y)});
  }
  void TypeText(const std::string& text) {
    // Each byte takes its own turn. The cast keeps code page letters above 127 from becoming
    // negative where char is signed.
    for (char c : text) Turn({Char(static_cast<uint8_t>(c))});
  }
  void Key(int vk) { Turn({KeyDown(vk)}); }

  template <typename W>
  W* Make(int left, int top, int width, int height, Fired* fired = nullptr, TOmegaGUIList* list = nullptr) {
    W* w = (list != nullptr ? list : page)->Create<W>();
    w->Left = left;
    w->Top = top;
    w->Width = width;
    w->Height = height;
    // Without a Fired the handlers stay as the widget has them, and a test can set its own.
    if (fired != nullptr) Watch(w, *fired);
    return w;
  }

  static void Watch(TOmegaGUIComponent* w, Fired& fired) {
    // The handlers keep a reference to the counters, so the Fired must live as long as the widget
    // can still fire. Assigning them replaces handlers set earlier.
    w->OnClick = [&fired](TOmegaGUIComponent*) { ++fired.clicks; };
    w->OnDblClick = [&fired](TOmegaGUIComponent*) { ++fired.dblClicks; };
    w->OnMouseEnter = [&fired](TOmegaGUIComponent*) { ++fired.enters; };
    w->OnMouseLeave = [&fired](TOmegaGUIComponent*) { ++fired.leaves; };
    w->OnMouseDown = [&fired](engine::TOmegaGUI*, platform::MouseButton, engine::TShiftState, int32_t,
                              int32_t) { ++fired.downs; };
    w->OnMouseUp = [&fired](engine::TOmegaGUI*, platform::MouseButton, engine::TShiftState, int32_t,
                            int32_t) { ++fired.ups; };
    w->OnKeyPress = [&fired](TOmegaGUIComponent*, int32_t&, engine::TShiftState) { ++fired.keys; };
  }

  int FormSaw(EventType type) const {
    return static_cast<int>(std::count(formEvents.begin(), formEvents.end(), type));
  }

  // The order of these members matters: app is built on backend, and screen and gui on app.
  // Destruction runs the other way, so backend outlives its users.
  platform::HeadlessBackend backend;
  engine::TApplication app{backend};
  engine::TOmegaScreen screen{&app};
  engine::TOmegaImageList list;  // pictures of the drawing tests
  engine::TOmegaBitmapFont font;
  engine::TOmegaGUI gui{&app};
  TOmegaGUIList* page = nullptr;
  std::vector<EventType> formEvents;
};

}  // namespace gui_fixture
