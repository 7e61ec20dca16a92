// What the player meets when the game's data goes bad while it runs: a picture that can no longer be
// read spoils only the screen or race that shows it. The player's settings and progress are written
// before the message opens (never in the middle of a drawing), then the game goes back to its main
// menu and plays on.

#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/ScreenDriver.h"
#include "app/SettingsFiles.h"
#include "engine/ImageArchive.h"
#include "platform/Backend.h"
#include "platform/Codepage.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kFileError[] = "Cannot be loaded - file error or file crypted!";

// The folder's Data as a folder of its own: a copy of the archive name (which the test spoils in
// place), links to the built game's other files.
fs::path OwnArchive(const test_support::ScopedGameFolder& folder, const std::string& name) {
  const fs::path built = fs::path(KARTOVA_GAME_DIR) / "Data";
  const fs::path data = folder.Path() / "Data";
  fs::remove(data);
  fs::create_directory(data);
  for (const auto& entry : fs::directory_iterator(built)) {
    const fs::path target = data / entry.path().filename();
    if (entry.path().filename() == name) {
      fs::copy_file(entry.path(), target);
    } else {
      fs::create_symlink(entry.path(), target);
    }
  }
  return data / name;
}

std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes bytes over the file from offset on, in place: the open file sees them (a new file put in
// its place would not).
void OverwriteInPlace(const fs::path& path, size_t offset, const std::vector<uint8_t>& bytes) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good());
}

// The span of a picture's bytes in an archive file.
archive::PictureSpan PictureSpanOf(const std::vector<uint8_t>& bytes, const std::string& name) {
  const archive::ReadResult read =
      archive::ReadArchive(bytes.data(), bytes.size(), archive::PictureBytes::Located);
  for (size_t i = 0; i < read.items.size(); ++i) {
    if (read.items[i].name == name) return read.pictures[i];
  }
  ADD_FAILURE() << name << " is not in the archive";
  return {};
}

// A game with a player, on its main menu; the progress file as each message box opens is kept.
struct GameOnMainMenu {
  app::GameHarness game;
  std::vector<std::string> progressAtBox;

  GameOnMainMenu() {
    EXPECT_TRUE(game.Start());
    game.Form().Profiles.Add(platform::Utf8ToCp1251("Вася"));
    game.Form().LeaveState(app::ssIntro);
    game.Form().EnterState(app::ssMainMenu);
    game.RunFrames(1);
    game.Backend().onMessageBox = [this](const platform::RecordedMessageBox&) {
      std::ifstream in(app::kProgressFile, std::ios::binary);
      progressAtBox.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
  }

  // Every box so far opened outside a drawing.
  void ExpectNoBoxInADrawing() {
    for (const auto& box : game.Backend().MessageBoxes()) EXPECT_FALSE(box.duringDraw) << box.text;
  }
};

TEST(ErrorTiers, ARaceArchiveCutShortDuringARaceKeepsTheProgressAndGoesBackToTheMainMenu) {
  test_support::ScopedGameFolder folder;
  const fs::path archive = OwnArchive(folder, "data2.oil");
  const std::vector<uint8_t> whole = FileBytes(archive);
  GameOnMainMenu menu;
  app::GameHarness& game = menu.game;
  ASSERT_TRUE(app::ClickPageButton(game, "b_stgame"));
  ASSERT_TRUE(app::ClickPageButton(game, "bc_race"));
  game.RunFrames(60);
  ASSERT_EQ(game.Form().ScreenState, app::ssRace);
  game.Form().Race->Score = 4321;
  fs::remove(app::kProgressFile);
  const size_t boxesBefore = game.Backend().MessageBoxes().size();

  // Cut short in place after its first picture's first byte: the in-race menu's pictures, never
  // drawn yet, can no longer be read.
  const archive::ReadResult read =
      archive::ReadArchive(whole.data(), whole.size(), archive::PictureBytes::Located);
  fs::resize_file(archive, read.pictures.at(0).offset + 1);
  app::PressKey(game, platform::vk::kEscape);
  game.RunFrames(5);

  const auto& boxes = game.Backend().MessageBoxes();
  ASSERT_EQ(boxes.size(), boxesBefore + 1);
  EXPECT_EQ(boxes.back().text, kFileError);
  menu.ExpectNoBoxInADrawing();
  // Written before the message, with the race's score: the same bytes a save now writes.
  ASSERT_EQ(menu.progressAtBox.size(), 1u);
  EXPECT_FALSE(menu.progressAtBox[0].empty());
  game.Form().WriteProgress();
  EXPECT_EQ(menu.progressAtBox[0], folder.Read(app::kProgressFile));
  EXPECT_EQ(game.Form().Race->Score, 4321);

  // The race is over, the game goes on from its main menu.
  EXPECT_FALSE(game.Finished());
  EXPECT_EQ(game.Form().ScreenState, app::ssMainMenu);
  game.RunFrames(90);
  EXPECT_FALSE(game.Finished());
  EXPECT_EQ(game.Form().ScreenState, app::ssMainMenu);

  // Whole again (the upgrade finished writing it): the next game reads its pictures anew and races.
  OverwriteInPlace(archive, 0, whole);
  ASSERT_TRUE(app::ClickPageButton(game, "b_stgame"));
  ASSERT_TRUE(app::ClickPageButton(game, "bc_race"));
  game.RunFrames(60);
  EXPECT_EQ(game.Form().ScreenState, app::ssRace);
  app::PressKey(game, platform::vk::kEscape);
  game.RunFrames(5);
  EXPECT_EQ(game.Form().ScreenState, app::ssQuitRace);
  EXPECT_EQ(boxes.size(), boxesBefore + 1);
  EXPECT_FALSE(game.Finished());
}

TEST(ErrorTiers, ABadPictureOnAScreenThatCanBeLeftGoesBackToTheMainMenu) {
  test_support::ScopedGameFolder folder;
  const fs::path archive = OwnArchive(folder, "data1.oil");
  GameOnMainMenu menu;
  app::GameHarness& game = menu.game;
  fs::remove(app::kSettingsFile);
  fs::remove(app::kProgressFile);

  // The help screen's picture changed in place since it was loaded.
  const archive::PictureSpan span = PictureSpanOf(FileBytes(archive), "scr_help");
  ASSERT_GT(span.size, 2u);
  std::vector<uint8_t> byte = {FileBytes(archive).at(span.offset + span.size / 2)};
  byte[0] ^= 0xFF;
  OverwriteInPlace(archive, span.offset + span.size / 2, byte);
  ASSERT_TRUE(app::ClickPageButton(game, "b_help"));
  game.RunFrames(5);

  const auto& boxes = game.Backend().MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kFileError);
  menu.ExpectNoBoxInADrawing();
  ASSERT_EQ(menu.progressAtBox.size(), 1u);
  EXPECT_FALSE(menu.progressAtBox[0].empty());
  EXPECT_FALSE(folder.Read(app::kSettingsFile).empty());
  EXPECT_EQ(game.Form().ScreenState, app::ssMainMenu);

  // The other screens are whole: the game goes on.
  ASSERT_TRUE(app::ClickPageButton(game, "b_opt"));
  game.RunFrames(30);
  EXPECT_EQ(game.Form().ScreenState, app::ssOptions);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(game.Finished());
}

}  // namespace
