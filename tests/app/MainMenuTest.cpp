// The logos, the main menu's keys and the pointer.

#include "tests/app/MenuFixture.h"

#include "app/Form1.h"
#include "app/MenuSprites.h"
#include "platform/Backend.h"

#include <fstream>

namespace menu_test {
namespace {

using namespace platform::vk;

class MainMenuTest : public MenuFixture {};

TEST_F(MainMenuTest, LogosFadeInAndOutOverTheirFrames) {
  struct Case {
    int frames;  // frames run since the logos began
    const char* logo;
    int alpha;
  };
  // Each logo rises by 3 for 84 frames to 252 and falls by 5 for 49 frames to 7.
  const Case cases[] = {{31, "logo_qtr", 0},    {32, "logo_qtr", 3},  {115, "logo_qtr", 252},
                        {191, "logo_qtr", 252}, {240, "logo_qtr", 7}, {242, "logo", 0},
                        {347, "logo", 252},     {472, "logo", 7},     {485, "logo", 7}};
  int run = 0;
  for (const Case& c : cases) {
    game.RunFrames(c.frames - run);
    run = c.frames;
    if (c.frames < app::TForm1::kIntroFrames) {
      ASSERT_NE(Form().TopScreen()->MenuPicture, nullptr);
      EXPECT_EQ(Form().TopScreen()->MenuPicture->Name(), c.logo) << c.frames;
      EXPECT_EQ(Form().TopScreen()->MenuPicture->Alpha(), c.alpha) << c.frames;
    }
  }
  // The logos are gone with the intro; the lights are made.
  EXPECT_EQ(State(), app::ssFirstPlayer);
  EXPECT_NE(Form().MenuLights[0], nullptr);
  EXPECT_NE(Form().MenuLights[1], nullptr);
}

TEST_F(MainMenuTest, EscAndZInTheSameFrameOnlyAskToLeave) {
  ToMainMenu();
  game.Backend().PressKey(game.Backend().Frame() + 1, 'Z');
  Key(kEscape);
  EXPECT_EQ(State(), app::ssExitConfirm);
  EXPECT_EQ(Form().Race->Score, 0);
  EXPECT_FALSE(Form().KeysReleased['Z']);  // the new screen cleared it

  Key(kEscape);
  ASSERT_EQ(State(), app::ssMainMenu);
  Key('Z');
  Key('Z');
  EXPECT_EQ(Form().Race->Score, 20);
  EXPECT_EQ(Form().Race->Level, 1);
}

TEST_F(MainMenuTest, PointerFollowsTheMouseAndTurnsATileEveryFiveFrames) {
  ToMainMenu();
  app::MovePointer(game, 321, 123);
  const app::TCursor& cursor = *Form().Cursor;
  EXPECT_EQ(cursor.X(), 321);
  EXPECT_EQ(cursor.Y(), 123);
  EXPECT_EQ(Form().OmegaGUI1->MouseX, 321);
  EXPECT_EQ(Form().OmegaGUI1->MouseY, 123);
  // A full turn of the eight tiles takes forty updates and comes back to the same tile.
  const int start = cursor.PatternIndex();
  int changes = 0;
  int previous = start;
  for (int i = 0; i < 40; ++i) {
    game.RunFrames(1);
    if (cursor.PatternIndex() != previous) {
      ++changes;
      EXPECT_EQ(cursor.PatternIndex(), (previous + 1) % app::TCursor::kTiles);
      previous = cursor.PatternIndex();
    }
  }
  EXPECT_EQ(changes, 8);
  EXPECT_EQ(cursor.PatternIndex(), start);
}

TEST_F(MainMenuTest, PointerFarOutsideTheWindowStopsAtItsEdge) {
  // A scripted click at the largest coordinates once reached the pointer sprite's bounds arithmetic.
  ToMainMenu();
  const app::TCursor& cursor = *Form().Cursor;
  const struct {
    int x, y;
    float wantX, wantY;
  } cases[] = {{2147483647, 300, 799, 300}, {-2147483647 - 1, 2147483647, 0, 599}, {400, -7, 400, 0}};
  for (const auto& c : cases) {
    app::MovePointer(game, c.x, c.y);
    game.RunFrames(1);
    EXPECT_EQ(cursor.X(), c.wantX) << c.x << ", " << c.y;
    EXPECT_EQ(cursor.Y(), c.wantY) << c.x << ", " << c.y;
  }
  EXPECT_EQ(State(), app::ssMainMenu);
}

TEST_F(MainMenuTest, EveryButtonLeadsToItsScreenAndBack) {
  ToMainMenu();
  struct Case {
    const char* button;
    int state;
  };
  const Case cases[] = {{"b_stgame", app::ssChooseTruck}, {"b_opt", app::ssOptions},
                        {"b_hiscr", app::ssHighScores},   {"b_help", app::ssHelp},
                        {"b_exit", app::ssExitConfirm},   {"b_presshere", app::ssPlayers}};
  for (const Case& c : cases) {
    Click(c.button);
    EXPECT_EQ(State(), c.state) << c.button;
    EXPECT_EQ(Form().OmegaGUI1->Lists().size(), 1u) << c.button;
    Key(kEscape);
    EXPECT_EQ(State(), app::ssMainMenu) << c.button;
    EXPECT_EQ(Form().OmegaGUI1->Lists().size(), 1u) << c.button;
    EXPECT_EQ(Form().TopScreen()->MenuPicture, nullptr) << c.button;
  }
  // Without their link files the two link buttons are greyed and take no clicks.
  int x = 0, y = 0;
  EXPECT_FALSE(app::FindPageButton(Form(), "b_visit", x, y));
  EXPECT_FALSE(app::FindPageButton(Form(), "b_logo", x, y));
}

TEST_F(MainMenuTest, LinkButtonsWithTheirFilesOpenThemAndStay) {
  for (const char* name : {"moregames.url", "website.url"})
    std::ofstream(folder.Path() / name) << "[InternetShortcut]\n";
  ToMainMenu();
  Click("b_visit");
  Click("b_logo");
  EXPECT_EQ(State(), app::ssMainMenu);
  ASSERT_EQ(game.Backend().OpenedFiles().size(), 2u);
  EXPECT_NE(game.Backend().OpenedFiles()[0].find("moregames.url"), std::string::npos);
  EXPECT_NE(game.Backend().OpenedFiles()[1].find("website.url"), std::string::npos);
  // An opener that fails says so once the frame comes round.
  game.Backend().opener = platform::HeadlessBackend::Opener::Fails;
  Click("b_visit");
  game.RunFrames(1);
  ASSERT_EQ(game.Backend().MessageBoxes().size(), 1u);
  EXPECT_NE(game.Backend().MessageBoxes()[0].text.find("moregames.url"), std::string::npos);
}

}  // namespace
}  // namespace menu_test
