// The widget manager driven the way the game drives it: window events scripted per frame on the
// headless backend, delivered by the application's loop through the GUI's message hook.

#include "tests/engine/GuiFixture.h"

namespace {

using namespace gui_fixture;

// ---- Mouse buttons -------------------------------------------------------------------------------

TEST_F(GuiTest, ClickNeedsDownAndUpOverTheSameWidget) {
  Fired a, b;
  Make<TOmegaButton>(10, 10, 50, 20, &a);
  Make<TOmegaButton>(100, 10, 50, 20, &b);

  // Down and up over A: a click and no mouse-up event.
  ClickAt(20, 20);
  EXPECT_EQ(a.clicks, 1);
  EXPECT_EQ(a.downs, 1);
  EXPECT_EQ(a.ups, 0);
  EXPECT_EQ(gui.Pressed, -1);

  // Down over A, moved to B, released there: no click; B gets the mouse-up, A does not.
  a = {};
  MoveTo(20, 20);
  Turn({Down(20, 20)});
  EXPECT_EQ(gui.Pressed, gui.Hover);
  MoveTo(110, 20);
  Turn({Up(110, 20)});
  EXPECT_EQ(a.clicks + b.clicks, 0);
  EXPECT_EQ(a.ups, 0);
  EXPECT_EQ(b.ups, 1);

  // Down outside every widget, then released over B: not a click either.
  b = {};
  MoveTo(300, 300);
  Turn({Down(300, 300)});
  MoveTo(110, 20);
  Turn({Up(110, 20)});
  EXPECT_EQ(b.clicks, 0);
  EXPECT_EQ(b.ups, 1);

  // The form sees none of the mouse buttons while the hook is installed.
  EXPECT_EQ(FormSaw(EventType::MouseDown) + FormSaw(EventType::MouseUp), 0);
}

TEST_F(GuiTest, MouseEventsCarryTheGuiPositionAndHeldButtons) {
  TOmegaButton* b = Make<TOmegaButton>(10, 10, 50, 20);
  struct Seen {
    engine::TOmegaGUI* sender;
    platform::MouseButton button;
    engine::TShiftState shift;
    int x, y;
  };
  std::vector<Seen> downs, ups;
  b->OnMouseDown = [&](engine::TOmegaGUI* s, platform::MouseButton bt, engine::TShiftState sh, int32_t x,
                       int32_t y) {
    downs.push_back({s, bt, sh, x, y});
  };
  b->OnMouseUp = [&](engine::TOmegaGUI* s, platform::MouseButton bt, engine::TShiftState sh, int32_t x,
                     int32_t y) {
    ups.push_back({s, bt, sh, x, y});
  };
  MoveTo(12, 12);
  // A button event carries its own position, which becomes the GUI's.
  Turn({MouseEvent(EventType::MouseDown, 30, 25, platform::MouseButton::Right)});
  Turn({Down(30, 25)});
  Turn({MouseEvent(EventType::MouseUp, 30, 25, platform::MouseButton::Right)});
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].sender, &gui);
  EXPECT_EQ(downs[0].button, platform::MouseButton::Right);
  EXPECT_EQ(downs[0].shift, engine::ssRight);
  EXPECT_EQ(downs[0].x, 30);
  EXPECT_EQ(downs[0].y, 25);
  EXPECT_EQ(downs[1].shift, engine::ssLeft | engine::ssRight);
  // A right-button release is never a click: it is a mouse-up with the left button still held.
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].button, platform::MouseButton::Right);
  EXPECT_EQ(ups[0].shift, engine::ssLeft);
}

TEST_F(GuiTest, DoubleClickFiresOnDblClickAfterTheFirstClick) {
  Fired f;
  Make<TOmegaButton>(10, 10, 50, 20, &f);
  MoveTo(20, 20);
  Turn({Down(20, 20), Up(20, 20), MouseEvent(EventType::MouseDoubleClick, 20, 20), Up(20, 20)});
  EXPECT_EQ(f.clicks, 1);
  EXPECT_EQ(f.dblClicks, 1);
  // The release after the double click no longer belongs to a press: a mouse-up.
  EXPECT_EQ(f.ups, 1);
}

// ---- Hover ---------------------------------------------------------------------------------------

TEST_F(GuiTest, RectangleIncludesItsRightAndBottomEdge) {
  TOmegaButton* b = Make<TOmegaButton>(100, 50, 40, 30);
  const struct {
    int x, y;
    bool inside;
  } cases[] = {
      {100, 50, true}, {140, 80, true},  {140, 50, true},  {100, 80, true},  {120, 65, true},
      {99, 65, false}, {141, 65, false}, {120, 49, false}, {120, 81, false},
  };
  for (const auto& c : cases) {
    MoveTo(c.x, c.y);
    EXPECT_EQ(gui.Hover, c.inside ? b->ID : 0) << c.x << "," << c.y;
  }
}

TEST_F(GuiTest, LaterWidgetAndLaterGroupWinOverlaps) {
  TOmegaButton* first = Make<TOmegaButton>(0, 0, 100, 100);
  TOmegaButton* second = Make<TOmegaButton>(50, 50, 100, 100);
  TOmegaGUIList* other = gui.NewList();
  TOmegaButton* inOther = Make<TOmegaButton>(0, 0, 30, 30, nullptr, other);

  MoveTo(60, 60);  // first and second
  EXPECT_EQ(gui.Hover, second->ID);
  MoveTo(10, 10);  // first and the other group's button: the later group wins
  EXPECT_EQ(gui.Hover, inOther->ID);
  page->BringToFront();
  MoveTo(11, 11);
  EXPECT_EQ(gui.Hover, first->ID);

  // Hidden or disabled widgets and groups take no hover.
  second->Enabled = false;
  MoveTo(60, 60);
  EXPECT_EQ(gui.Hover, first->ID);
  page->Visible = false;
  MoveTo(12, 12);
  EXPECT_EQ(gui.Hover, inOther->ID);
  other->Enabled = false;
  MoveTo(13, 13);
  EXPECT_EQ(gui.Hover, 0);
}

TEST_F(GuiTest, EnterAndLeaveFireOnceEach) {
  Fired f;
  Make<TOmegaButton>(10, 10, 20, 20, &f);
  MoveTo(0, 0);
  MoveTo(15, 15);
  MoveTo(16, 16);
  MoveTo(17, 17);
  EXPECT_EQ(f.enters, 1);
  EXPECT_EQ(f.leaves, 0);
  MoveTo(100, 100);
  MoveTo(101, 101);
  EXPECT_EQ(f.enters, 1);
  EXPECT_EQ(f.leaves, 1);
}

TEST_F(GuiTest, MouseMovesCloserThanTenMillisecondsAreDropped) {
  TOmegaButton* b = Make<TOmegaButton>(10, 10, 20, 20);
  // Three moves within one frame: only the first counts, and the dropped ones reach the form.
  Turn({Move(15, 15), Move(200, 200), Move(201, 201)});
  EXPECT_EQ(gui.MouseX, 15);
  EXPECT_EQ(gui.Hover, b->ID);
  EXPECT_EQ(FormSaw(EventType::MouseMove), 2);
  // The next frame is 11 ms later.
  MoveTo(200, 200);
  EXPECT_EQ(gui.MouseX, 200);
  EXPECT_EQ(gui.Hover, 0);
  // A click whose move is dropped still presses the widget under the click itself, not what the
  // last accepted move found.
  Fired f;
  Watch(b, f);
  Turn({Move(201, 201), Move(15, 15), Down(15, 15), Up(15, 15)});
  EXPECT_EQ(gui.Hover, b->ID);
  EXPECT_EQ(f.clicks, 1);
  // And a click beside every widget presses none, whatever was under the last move.
  MoveTo(15, 15);
  Turn({Down(300, 300), Up(300, 300)});
  EXPECT_EQ(f.clicks, 1);
}

TEST_F(GuiTest, PositionsAreScaledWithTiesToEven) {
  // The back buffer is 1.5 times the client area.
  screen.Width = 1200;
  screen.Height = 300;
  gui.Attach();
  EXPECT_FLOAT_EQ(gui.ScaleFactorX(), 1.5f);
  EXPECT_FLOAT_EQ(gui.ScaleFactorY(), 0.5f);
  const struct {
    int x, y, mouseX, mouseY;
  } cases[] = {{1, 1, 2, 0}, {3, 3, 4, 2}, {5, 5, 8, 2}, {7, 7, 10, 4}, {100, 100, 150, 50}};
  for (const auto& c : cases) {
    MoveTo(c.x, c.y);
    EXPECT_EQ(gui.MouseX, c.mouseX) << c.x;
    EXPECT_EQ(gui.MouseY, c.mouseY) << c.y;
  }
}

// ---- Keys ----------------------------------------------------------------------------------------

TEST_F(GuiTest, KeysGoToTheFocusedWidgetAndKeyDownStillReachesTheForm) {
  Fired fa, fb;
  TOmegaEdit* a = Make<TOmegaEdit>(10, 10, 100, 20, &fa);
  TOmegaEdit* b = Make<TOmegaEdit>(10, 40, 100, 20, &fb);
  TypeText("1");
  EXPECT_EQ(fa.keys + fb.keys, 0);  // nothing has the focus yet

  ClickAt(20, 45);  // a click focuses an edit
  EXPECT_EQ(fb.clicks, 1);
  EXPECT_EQ(gui.Focus, b->ID);
  Turn({KeyDown('2'), Char('2')});
  TypeText("3");
  EXPECT_EQ(b->Text, "23");
  EXPECT_EQ(a->Text, "");
  EXPECT_EQ(FormSaw(EventType::KeyDown), 1);
  EXPECT_EQ(FormSaw(EventType::Char), 0);

  // A disabled group's widgets get no keys.
  page->Enabled = false;
  TypeText("4");
  EXPECT_EQ(b->Text, "23");
  page->Enabled = true;
  b->Unfocus();
  EXPECT_EQ(gui.Focus, -1);
  TypeText("5");
  EXPECT_EQ(b->Text, "23");
  a->Focus();
  TypeText("6");
  EXPECT_EQ(a->Text, "6");
}

TEST_F(GuiTest, EnterOrSpaceClicksTheFocusedButton) {
  Fired f;
  TOmegaButton* b = Make<TOmegaButton>(10, 10, 50, 20, &f);
  gui.Focus = b->ID;
  // Each key arrives as a key down and then as a character; only the key down clicks.
  const struct {
    int vk;
    uint8_t ch;
    int clicks;
  } cases[] = {{platform::vk::kReturn, 13, 1},
               {platform::vk::kSpace, ' ', 1},
               {'A', 'a', 0},
               {platform::vk::kEscape, 27, 0}};
  for (const auto& c : cases) {
    f = {};
    Turn({KeyDown(c.vk), Char(c.ch)});
    EXPECT_EQ(f.clicks, c.clicks) << c.vk;
    EXPECT_EQ(f.keys, 2) << c.vk;
  }
}

// ---- Destroyed widgets ---------------------------------------------------------------------------

TEST_F(GuiTest, InputNamingDestroyedWidgetsIsIgnored) {
  TOmegaButton* b = Make<TOmegaButton>(10, 10, 50, 20);
  TOmegaEdit* e = Make<TOmegaEdit>(10, 40, 50, 20);
  const int32_t buttonID = b->ID;
  const int32_t editID = e->ID;
  e->Focus();
  MoveTo(20, 20);
  Turn({Down(20, 20)});
  gui.FreeList(page);
  page = nullptr;
  EXPECT_EQ(gui.Component(buttonID), nullptr);
  EXPECT_EQ(gui.Hover, buttonID);  // still named until the next move
  Turn({Up(20, 20), Char('1'), KeyDown(platform::vk::kLeft)});
  EXPECT_EQ(gui.Pressed, -1);

  // Numbers are never given again.
  TOmegaGUIList* next = gui.NewList();
  Fired f;
  TOmegaButton* fresh = Make<TOmegaButton>(10, 10, 50, 20, &f, next);
  EXPECT_GT(fresh->ID, editID);
  ClickAt(21, 21);
  EXPECT_EQ(f.clicks, 1);
}

TEST_F(GuiTest, ClickHandlerMayFreeItsOwnPage) {
  // What every menu does: the click leaves the screen, which frees the page, and the next screen
  // builds a new one.
  Fired next;
  TOmegaEdit* e = Make<TOmegaEdit>(10, 10, 50, 20);
  TOmegaButton* b = Make<TOmegaButton>(100, 10, 50, 20);
  const int32_t editID = e->ID;
  auto leave = [&](TOmegaGUIComponent*) {
    gui.FreeList(page);
    page = gui.NewList("GUI2");
    Make<TOmegaButton>(10, 10, 50, 20, &next);
  };
  e->OnClick = leave;
  ClickAt(20, 20);
  EXPECT_EQ(gui.Focus, editID);  // given to the freed edit: ignored from now on
  TypeText("1");

  b = Make<TOmegaButton>(100, 10, 50, 20);
  b->OnClick = leave;
  gui.Focus = b->ID;
  Turn({KeyDown(platform::vk::kReturn)});
  ClickAt(20, 20);
  EXPECT_EQ(next.clicks, 1);

  // Enter handlers may free pages too.
  page->Items().front()->OnMouseEnter = [&](TOmegaGUIComponent*) {
    gui.FreeList(page);
    page = nullptr;
  };
  MoveTo(300, 300);
  MoveTo(20, 20);
  EXPECT_TRUE(gui.Lists().empty());
}

// ---- Edit box ------------------------------------------------------------------------------------

class EditTest : public GuiTest {
 protected:
  EditTest() {
    edit = Make<TOmegaEdit>(10, 10, 200, 30);
    edit->Focus();
  }
  // Puts text and caret without typing.
  void Set(const std::string& text, int caret) {
    edit->Text = text;
    edit->Caret = caret;
  }
  TOmegaEdit* edit = nullptr;
};

TEST_F(EditTest, MaxLengthAndTheFontsCharacters) {
  edit->MaxLength = 12;
  TypeText("123456789012");
  EXPECT_EQ(edit->Text, "123456789012");
  TypeText("3");
  EXPECT_EQ(edit->Text, "123456789012");
  EXPECT_EQ(edit->Caret, 12);

  // The font's list (the game's default) has digits, signs, Cyrillic and Latin letters; "\xA4" and
  // a tab are not in it.
  Set("", 0);
  edit->MaxLength = -1;
  std::vector<uint8_t> refused;
  edit->OnRefuse = [&](TOmegaEdit* sender, uint8_t c) {
    EXPECT_EQ(sender, edit);
    refused.push_back(c);
  };
  TypeText("Ab1!\xC0\xFF\xA4\t");
  EXPECT_EQ(edit->Text, "Ab1!\xC0\xFF");
  // Every refusal of a typed character is reported (the game answers it); control characters such
  // as the tab are not typing and go unreported.
  EXPECT_EQ(refused, std::vector<uint8_t>{0xA4});
  // Enter and Escape characters add nothing.
  Turn({Char(13), Char(27)});
  EXPECT_EQ(edit->Text, "Ab1!\xC0\xFF");
  // A full box refuses too.
  edit->MaxLength = 6;
  TypeText("z");
  EXPECT_EQ(edit->Text, "Ab1!\xC0\xFF");
  EXPECT_EQ(refused, (std::vector<uint8_t>{0xA4, 'z'}));
  // Without a font nothing can be drawn, so nothing is taken.
  edit->MaxLength = -1;
  edit->Font = nullptr;
  TypeText("2");
  EXPECT_EQ(edit->Text, "Ab1!\xC0\xFF");
  EXPECT_EQ(refused.size(), 3u);
}

TEST_F(EditTest, CaretKeysDeleteAndBackspace) {
  using namespace platform::vk;
  const struct {
    const char* text;
    int caret;
    Event event;
    const char* expectedText;
    int expectedCaret;
  } cases[] = {
      {"abc", 0, KeyDown(kLeft), "abc", 0},
      {"abc", 2, KeyDown(kLeft), "abc", 1},
      {"abc", 3, KeyDown(kRight), "abc", 3},
      {"abc", 1, KeyDown(kRight), "abc", 2},
      {"abc", 1, KeyDown(kEnd), "abc", 3},
      {"abc", 2, KeyDown(kHome), "abc", 0},
      {"abc", 3, KeyDown(kDelete), "abc", 3},
      {"abc", 1, KeyDown(kDelete), "ac", 1},
      {"", 0, KeyDown(kDelete), "", 0},
      {"abc", 0, Char(kBack), "abc", 0},
      {"abc", 2, Char(kBack), "ac", 1},
      {"abc", 3, Char(kBack), "ab", 2},
      // The game keeps the caret one past the end and removes the last character itself: the
      // edit's own Backspace then only moves the caret.
      {"abc", 4, Char(kBack), "abc", 3},
      {"abc", 4, Char('1'), "abc1", 5},
      {"abc", 1, Char('1'), "a1bc", 2},
      {"", 0, Char(kBack), "", 0},
  };
  for (const auto& c : cases) {
    Set(c.text, c.caret);
    Turn({c.event});
    EXPECT_EQ(edit->Text, c.expectedText)
        << c.text << " caret " << c.caret << " key " << c.event.key << "/" << int(c.event.ch);
    EXPECT_EQ(edit->Caret, c.expectedCaret) << c.text << " caret " << c.caret;
  }
}

TEST_F(EditTest, CaseModes) {
  // A font that can draw every character, so only the case rules decide.
  std::string all;
  for (int c = 32; c < 256; ++c) all.push_back(static_cast<char>(c));
  font.SetCharacters(all);
  const struct {
    uint8_t mode;
    const char* typed;
    const char* expected;
  } cases[] = {
      {0, "aZ5\xC4\xE4\xC0", "aZ5\xC4\xE4\xC0"},
      // Upper case is A-Z and the four bytes C4, D1, D6, DC; other letters are not.
      {1, "aZ5\xC4\xD1\xD6\xDC\xE4\xC0", "Z\xC4\xD1\xD6\xDC"},
      {2, "aZ5\xE4\xF1\xF6\xFC\xC4\xE0", "a\xE4\xF1\xF6\xFC"},
      {3, "aZ5\xC4 0", "50"},
      {4, "az5\xE4\xF1\xF6\xFC\xE0", "AZ5\xC4\xD1\xD6\xDC\xE0"},
      {5, "AZ5\xC4\xD1\xD6\xDC\xC0", "az5\xE4\xF1\xF6\xFC\xC0"},
  };
  for (const auto& c : cases) {
    Set("", 0);
    edit->CaseMode = c.mode;
    TypeText(c.typed);
    EXPECT_EQ(edit->Text, c.expected) << "mode " << int(c.mode);
  }
}

TEST_F(EditTest, ReadOnlyAndKeyHandlers) {
  int seen = 0;
  edit->OnKeyPress = [&](TOmegaGUIComponent*, int32_t& key, engine::TShiftState) {
    ++seen;
    if (key == '1') key = '7';  // handlers may change the key
  };
  TypeText("12");
  EXPECT_EQ(edit->Text, "72");
  edit->ReadOnly = true;
  TypeText("3");
  Key(platform::vk::kHome);
  EXPECT_EQ(edit->Text, "72");
  EXPECT_EQ(edit->Caret, 2);
  EXPECT_EQ(seen, 4);
}

// ---- Bars ----------------------------------------------------------------------------------------

TEST_F(GuiTest, ScrollBarStepsAreWholePixels) {
  // The options screen's level bar.
  Fired f;
  TOmegaScrollBar* bar = Make<TOmegaScrollBar>(482, 323, 168, 28, &f);
  bar->Min = 0;
  bar->Max = 5;
  EXPECT_EQ(bar->StepSize(), 28);
  const struct {
    int dx, position;
  } cases[] = {{100, 3}, {0, 0}, {27, 0}, {28, 1}, {167, 5}, {168, 5}, {55, 1}, {56, 2}};
  for (const auto& c : cases) {
    ClickAt(482 + c.dx, 330);
    EXPECT_EQ(bar->Position, c.position) << c.dx;
  }
  EXPECT_EQ(f.clicks, 0);  // the bar keeps its clicks to itself

  // Vertical: counted from the bottom; a range that does not start at 0.
  bar->Vertical = true;
  bar->Left = 0;
  bar->Top = 0;
  bar->Width = 20;
  bar->Height = 100;
  bar->Min = 10;
  bar->Max = 14;  // 5 steps of 20
  const struct { int y, position; } vertical[] = {{0, 14}, {19, 14}, {20, 13}, {99, 10}, {100, 10}};
  for (const auto& c : vertical) {
    ClickAt(5, c.y);
    EXPECT_EQ(bar->Position, c.position) << c.y;
  }

  // Fewer pixels than steps: a click changes nothing.
  bar->Height = 4;
  bar->Position = 12;
  ClickAt(5, 2);
  EXPECT_EQ(bar->Position, 12);
}

TEST_F(GuiTest, TrackingBarRoundsToTheNearestStep) {
  TOmegaBar* bar = Make<TOmegaBar>(100, 100, 100, 100);
  bar->Min = 0;
  bar->Max = 9;  // ten steps of 10 pixels
  ClickAt(150, 150);
  EXPECT_EQ(bar->Position, 0);  // not tracking: clicks do nothing
  bar->Tracking = true;
  const struct {
    int dx, position;
  } horizontal[] = {{45, 4}, {55, 6}, {44, 4}, {0, 0}, {100, 9}, {96, 9}};  // 4.5 -> 4, 5.5 -> 6
  for (const auto& c : horizontal) {
    ClickAt(100 + c.dx, 150);
    EXPECT_EQ(bar->Position, c.position) << c.dx;
  }
  bar->Vertical = true;
  const struct {
    int dy, position;
  } vertical[] = {{0, 9}, {45, 4}, {51, 3}, {100, 0}};  // truncated: 9 - 4.5 -> 4
  for (const auto& c : vertical) {
    ClickAt(150, 100 + c.dy);
    EXPECT_EQ(bar->Position, c.position) << c.dy;
  }
}

// ---- Animation -----------------------------------------------------------------------------------

TEST_F(GuiTest, AnimationRunsForwardBackwardLoopsAndFinishes) {
  TOmegaButton* b = Make<TOmegaButton>(0, 0, 10, 10);
  const struct {
    bool reverse, loop;
    int delay;
    std::vector<int> patterns;  // after each step, starting from a reset
    bool finished;
  } cases[] = {
      {false, true, 0, {3, 4, 5, 2, 3}, false},
      {false, false, 0, {3, 4, 5, 5, 5}, true},
      {true, true, 0, {4, 3, 5, 4, 3}, false},  // the first tile is left out going backward
      {true, false, 0, {4, 3, 2, 2, 2}, true},
      {false, true, 30, {2, 2, 3, 3, 3, 4}, false},  // a step every third draw
      {false, true, 19, {3, 4, 5}, false},           // Delay below 20: every draw
  };
  for (const auto& c : cases) {
    auto& s = b->States[TOmegaGUIComponent::kStateNormal];
    b->SetStatePattern(TOmegaGUIComponent::kStateNormal, 2);
    s.PatternCount = 3;
    s.Reverse = c.reverse;
    s.Loop = c.loop;
    s.Delay = c.delay;
    b->AnimTick = 0;
    b->ResetAnimations();
    std::vector<int> seen;
    for (size_t i = 0; i < c.patterns.size(); ++i) {
      b->Animate(TOmegaGUIComponent::kStateNormal);
      seen.push_back(s.Pattern);
    }
    EXPECT_EQ(seen, c.patterns) << "reverse " << c.reverse << " loop " << c.loop << " delay " << c.delay;
    EXPECT_EQ(s.Finished, c.finished);
  }
  // Entering the widget restarts a finished animation.
  b->States[0].Finished = true;
  b->States[0].Pattern = 5;
  MoveTo(5, 5);
  EXPECT_FALSE(b->States[0].Finished);
  EXPECT_EQ(b->States[0].Pattern, 2);
}

// ---- Attach and detach ---------------------------------------------------------------------------

TEST_F(GuiTest, DeviceResetDetachesAndAttachesAgain) {
  Fired f;
  Make<TOmegaButton>(10, 10, 50, 20, &f);
  EXPECT_TRUE(gui.HookInstalled());
  ASSERT_TRUE(screen.ResetDevice());
  EXPECT_TRUE(gui.HookInstalled());
  ClickAt(20, 20);
  EXPECT_EQ(f.clicks, 1);

  gui.Detach();
  EXPECT_FALSE(gui.HookInstalled());
  ClickAt(20, 20);
  EXPECT_EQ(f.clicks, 1);
  EXPECT_EQ(FormSaw(EventType::MouseDown), 1);  // the form has the mouse again
}

TEST(GuiAttach, WithoutScreenNothingHappens) {
  platform::HeadlessBackend backend;
  engine::TApplication app{backend};
  engine::TOmegaScreen screen{&app};
  engine::TOmegaGUI gui{&app};
  gui.Attach();
  EXPECT_FALSE(gui.HookInstalled());
  EXPECT_FALSE(app.OnMessage);
  // A screen without a window yet (the form attaches before it creates the device): the hook is
  // installed but takes nothing until the window exists.
  gui.SetOmegaScreen(&screen);
  gui.Attach();
  EXPECT_TRUE(gui.HookInstalled());
  EXPECT_EQ(gui.Window(), nullptr);
  EXPECT_FALSE(app.OnMessage(Move(1, 1)));
  screen.SetWindow(&backend);
  screen.Initialize();  // attaches again through the screen
  EXPECT_EQ(gui.Window(), &backend);
  EXPECT_TRUE(app.OnMessage(Move(1, 1)));
}

}  // namespace
