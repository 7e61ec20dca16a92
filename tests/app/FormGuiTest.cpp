// The main form's widget manager in the running headless game: attached at start-up and after a
// device reset, clicks reaching a page's buttons, keys still reaching the form.

#include "app/GameHarness.h"
#include "engine/OmegaButton.h"
#include "engine/OmegaGUIList.h"

#include <gtest/gtest.h>

namespace {

class FormGuiTest : public ::testing::Test {
 protected:
  FormGuiTest() : game({}, MakeOptions()) {}
  static app::TFormOptions MakeOptions() {
    app::TFormOptions o;
    o.seed = 1;
    return o;
  }
  void SetUp() override { ASSERT_TRUE(game.Start()); }
  app::TForm1& Form() { return game.Form(); }

  app::GameHarness game;
};

TEST_F(FormGuiTest, PageButtonsTakeClicksWhileTheFormKeepsItsKeys) {
  engine::TOmegaGUI& gui = *Form().OmegaGUI1;
  EXPECT_TRUE(gui.HookInstalled());
  EXPECT_EQ(gui.Window(), &game.Backend());
  EXPECT_EQ(gui.ScaleFactorX(), 1.0f);
  EXPECT_EQ(gui.OmegaBitmapFont, Form().OmegaBitmapFont1.get());

  engine::TOmegaGUIList* page = gui.NewList("GUI2");
  page->BringToFront();
  auto* button = page->Create<engine::TOmegaButton>();
  button->Left = 56;
  button->Top = 415;
  button->Width = 120;
  button->Height = 40;
  int clicks = 0;
  button->OnClick = [&](engine::TOmegaGUIComponent*) { ++clicks; };

  const int64_t frame = game.Backend().Frame() + 1;
  game.Backend().Click(frame, 60, 420);
  game.Backend().PressKey(frame + 2, 'Z');
  game.RunFrames(2);
  EXPECT_EQ(clicks, 1);
  game.RunFrames(2);
  EXPECT_TRUE(Form().KeysReleased['Z']);

  // A device reset detaches the GUI and attaches it again.
  Form().OmegaScreen1->ToggleFullScreen();
  EXPECT_TRUE(gui.HookInstalled());
  game.Backend().Click(game.Backend().Frame() + 1, 100, 430);
  game.RunFrames(2);
  EXPECT_EQ(clicks, 2);
  EXPECT_NE(game.DumpJson().find("\"gui\":{"), std::string::npos);

  gui.FreeList(page);
  for (const auto& list : gui.Lists()) EXPECT_NE(list.get(), page);
}

}  // namespace
