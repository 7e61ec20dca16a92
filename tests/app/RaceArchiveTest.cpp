// A race archive that lacks pictures stops the game with a message at the first game start, instead of
// a race with holes in it.

#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/ScreenDriver.h"
#include "engine/ImageArchive.h"
#include "platform/Codepage.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(RaceArchive, MissingPicturesStopTheGameAtTheFirstStart) {
  test_support::ScopedGameFolder folder;
  namespace fs = std::filesystem;
  // A Data folder of our own: the real menu pictures, an empty race archive.
  fs::remove(folder.Path() / "Data");
  fs::create_directory(folder.Path() / "Data");
  fs::create_symlink(fs::path(KARTOVA_GAME_DIR) / "Data/data1.oil", folder.Path() / "Data/data1.oil");
  const std::vector<uint8_t> empty = archive::WriteArchive({});
  std::ofstream(folder.Path() / "Data/data2.oil", std::ios::binary)
      .write(reinterpret_cast<const char*>(empty.data()), static_cast<std::streamsize>(empty.size()));

  app::GameHarness game;
  ASSERT_TRUE(game.Start());
  game.Form().Profiles.Add(platform::Utf8ToCp1251("Вася"));
  game.Form().LeaveState(app::ssIntro);
  game.Form().EnterState(app::ssMainMenu);
  game.RunFrames(1);
  ASSERT_TRUE(app::ClickPageButton(game, "b_stgame"));
  ASSERT_TRUE(app::ClickPageButton(game, "bc_race"));
  EXPECT_TRUE(game.Finished());
  EXPECT_EQ(game.ExitCode(), 1);
  ASSERT_GE(game.Backend().MessageBoxes().size(), 2u);
  const auto& boxes = game.Backend().MessageBoxes();
  EXPECT_NE(boxes[boxes.size() - 2].text.find("Data/data2.oil"), std::string::npos)
      << boxes[boxes.size() - 2].text;
  EXPECT_EQ(boxes.back().text, "This application will now exit.");
}

}  // namespace
