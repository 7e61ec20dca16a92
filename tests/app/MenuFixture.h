#pragma once
// The whole game, headless, in a private game folder (the menus write the settings files), for the
// menu screens' tests. Screens are reached as a player reaches them, through clicks and keys.

#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/ScreenDriver.h"
#include "engine/OmegaEdit.h"
#include "platform/Codepage.h"

#include <gtest/gtest.h>
#include <string>

namespace menu_test {

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() : game({}, Options()) {}
  static app::TFormOptions Options() {
    app::TFormOptions o;
    o.seed = 5;
    return o;
  }
  void SetUp() override { ASSERT_TRUE(game.Start()); }

  app::TForm1& Form() { return game.Form(); }
  int State() { return Form().ScreenState; }

  // Skips the logos: a first profile "Вася" exists and the main menu is on.
  void ToMainMenu() {
    Form().Profiles.Add(platform::Utf8ToCp1251("Вася"));
    Form().PlayerName = Form().Profiles.CurrentName();
    Form().LeaveState(app::ssIntro);
    Form().EnterState(app::ssMainMenu);
    game.RunFrames(1);
  }
  void Click(const char* image) {
    ASSERT_TRUE(app::ClickPageButton(game, image)) << image << " on " << State();
  }
  void Key(int vk) { app::PressKey(game, vk); }
  // The window's close request (the close box, Alt+F4), handled in the next frame.
  void CloseRequest() {
    platform::Event close;
    close.type = platform::Event::Type::CloseRequest;
    game.Backend().AddEvent(game.Backend().Frame() + 1, close);
    game.RunFrames(1);
  }
  void Type(const std::string& utf8) { app::TypeText(game, utf8); }
  // The texts drawn in the last frame, in UTF-8.
  std::string Texts() {
    std::string all;
    for (const auto& t : Form().ScreenTexts) {
      if (t.Frame == Form().FrameCount) all += platform::Cp1251ToUtf8(t.Text) + "\n";
    }
    return all;
  }
  static std::string Cp(const char* utf8) { return platform::Utf8ToCp1251(utf8); }

  // Declared first: the game's files go to the private folder.
  test_support::ScopedGameFolder folder;
  app::GameHarness game;
};

}  // namespace menu_test
