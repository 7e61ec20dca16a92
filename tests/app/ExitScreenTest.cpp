// Leaving the game: the exit screen's countdown, its links, and the window closing only at its end.

#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The exit screen sees where the pointer is once per frame, so the pointer arrives a frame before
// the press, as a hand moving a mouse does.
void PointAndClick(app::GameHarness& game, int x, int y) {
  const int64_t f = game.Backend().Frame() + 1;
  platform::Event move;
  move.type = platform::Event::Type::MouseMove;
  move.x = x;
  move.y = y;
  game.Backend().AddEvent(f, move);
  game.Backend().Click(f + 2, x, y);
  game.RunFrames(4);
}

class ExitScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    // Straight to the exit screen, as the exit confirmation does after writing the files.
    game.Form().LeaveState(game.Form().ScreenState);
    game.Form().EnterState(app::ssExitScreen);
  }
  test_support::ScopedGameFolder folder;
  app::GameHarness game;
};

TEST_F(ExitScreenTest, CloseBoxWaitsForTheCountdownThenTheGameEnds) {
  ASSERT_TRUE(game.Form().ExitScreen->HasContent);
  EXPECT_GT(game.Form().ExitScreen->HoldFrames, 0);
  platform::Event close;
  close.type = platform::Event::Type::CloseRequest;
  game.Backend().AddEvent(game.Backend().Frame() + 10, close);
  game.RunFrames(20);
  EXPECT_FALSE(game.Finished());  // refused while the countdown runs

  // Run the countdown out; the close box is then granted.
  game.RunUntil([&] { return game.Form().ExitScreen->HoldFrames == 0; }, 1000);
  ASSERT_EQ(game.Form().ExitScreen->HoldFrames, 0);
  game.Backend().AddEvent(game.Backend().Frame() + 1, close);
  game.RunFrames(3);
  EXPECT_TRUE(game.Finished());
  EXPECT_TRUE(game.Form().Closed());
}

TEST_F(ExitScreenTest, TheExitButtonClosesAndLinksOpenFilesBesideTheGame) {
  const online::TShareScreen& screen = *game.Form().ExitScreen;
  ASSERT_GE(screen.Buttons.size(), 2u);
  const auto& link = screen.Buttons.front();
  const auto& exit = screen.Buttons.back();
  ASSERT_TRUE(exit.IsExit());
  // A click on a link opens its file through the desktop's opener.
  PointAndClick(game, link.HotX + link.HotWidth / 2, link.HotY + link.HotHeight / 2);
  ASSERT_EQ(game.Backend().OpenedFiles().size(), 1u);
  EXPECT_NE(game.Backend().OpenedFiles()[0].find(link.Target), std::string::npos);

  // The exit button does nothing during the countdown, then closes the game.
  PointAndClick(game, exit.HotX + 2, exit.HotY + 2);
  EXPECT_FALSE(game.Finished());
  game.RunUntil([&] { return game.Form().ExitScreen->HoldFrames == 0; }, 1000);
  PointAndClick(game, exit.HotX + 2, exit.HotY + 2);
  EXPECT_TRUE(game.Finished());
}

TEST(ExitScreenMissing, WithoutItsConfigurationTheGameClosesAtOnce) {
  test_support::ScopedGameFolder folder;
  std::filesystem::remove_all(folder.Path() / "wdata");  // the folder's own copy
  app::GameHarness game;
  ASSERT_TRUE(game.Start());
  EXPECT_FALSE(game.Form().ExitScreen->HasContent);
  game.Form().EnterState(app::ssExitScreen);
  EXPECT_TRUE(game.Form().Closed());
  EXPECT_TRUE(game.Finished());
}

}  // namespace
