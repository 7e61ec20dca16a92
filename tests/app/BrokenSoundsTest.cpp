// A game folder whose songs or sounds are missing or damaged: the game starts, says so once, and
// every screen works without them, the way out included.

#include "tests/support/CaseNames.h"
#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/ScreenDriver.h"
#include "app/SettingsFiles.h"
#include "platform/Backend.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform::vk;

// Sounds/ of the private game folder as a folder of its own (links to the built files), so that
// single files can be broken.
void MakeOwnSoundsFolder() {
  const fs::path built = fs::path(KARTOVA_GAME_DIR) / "Sounds";
  fs::remove("Sounds");
  fs::create_directory("Sounds");
  for (const auto& entry : fs::directory_iterator(built)) {
    fs::create_symlink(entry.path(), fs::path("Sounds") / entry.path().filename());
  }
}

void Replace(const std::string& file, const std::string& bytes) {
  fs::remove(file);
  std::ofstream(file, std::ios::binary) << bytes;
}

struct BrokenSounds {
  const char* label;
  std::function<void()> damage;
  const char* reported;  // the file named in the one message
  bool musicOff = false;
};

void PrintTo(const BrokenSounds& c, std::ostream* out) {
  *out << c.label;
}

std::vector<BrokenSounds> Cases() {
  return {
      {"menu song missing", [] { fs::remove("Sounds/1.xm"); }, "Sounds/1.xm"},
      {"menu song missing, music off", [] { fs::remove("Sounds/1.xm"); }, "Sounds/1.xm", true},
      {"menu song damaged", [] { Replace("Sounds/1.xm", "garbage, not a song"); }, "Sounds/1.xm"},
      {"menu song a folder",
       [] {
         fs::remove("Sounds/1.xm");
         fs::create_directory("Sounds/1.xm");
       },
       "Sounds/1.xm"},
      {"intro sound missing", [] { fs::remove("Sounds/start.wav"); }, "Sounds/start.wav"},
      // "check" plays check2.wav: the click of nearly every button.
      {"click sound damaged", [] { Replace("Sounds/check2.wav", std::string("RIFF\x04\0\0\0WAVE", 12)); },
       "Sounds/check2.wav"},
      // A pipe would hold an open() for ever, and with it the game and its quit signals.
      {"click sound a pipe",
       [] {
         fs::remove("Sounds/check2.wav");
         ASSERT_EQ(::mkfifo("Sounds/check2.wav", 0600), 0);
       },
       "Sounds/check2.wav"},
      {"menu song a pipe",
       [] {
         fs::remove("Sounds/1.xm");
         ASSERT_EQ(::mkfifo("Sounds/1.xm", 0600), 0);
       },
       "Sounds/1.xm"},
      {"both click sounds missing",
       [] {
         fs::remove("Sounds/check1.wav");
         fs::remove("Sounds/check2.wav");
       },
       "Sounds/check2.wav"},
      {"no sounds at all", [] { fs::remove_all("Sounds"); }, "Sounds/1.xm"},
  };
}

std::string CaseName(const ::testing::TestParamInfo<BrokenSounds>& info) {
  return test_support::CaseName(info.param.label);
}

class BrokenSoundsTest : public ::testing::TestWithParam<BrokenSounds> {};

TEST_P(BrokenSoundsTest, TheGameStartsSaysSoOnceAndCanBeLeft) {
  const BrokenSounds& c = GetParam();
  test_support::ScopedGameFolder folder;
  MakeOwnSoundsFolder();
  c.damage();
  if (c.musicOff) {
    app::TSettingsData settings;
    settings.MusicEnabled = false;
    std::ofstream(app::kSettingsFile, std::ios::binary) << app::FormatSettings(settings);
  }
  app::TFormOptions options;
  options.seed = 3;
  app::GameHarness game({}, options);
  ASSERT_TRUE(game.Start());
  game.RunFrames(app::TForm1::kIntroFrames + 1);

  // Every button clicks without its sound: a first name, the main menu, the way out.
  if (game.Form().ScreenState == app::ssFirstPlayer) {
    app::TypeText(game, "Вася");
    app::PressKey(game, kReturn);
  }
  ASSERT_EQ(game.Form().ScreenState, app::ssMainMenu);
  EXPECT_FALSE(folder.Read(app::kSettingsFile).empty());
  ASSERT_TRUE(app::ClickPageButton(game, "b_opt"));
  ASSERT_EQ(game.Form().ScreenState, app::ssOptions);
  ASSERT_TRUE(app::ClickPageButton(game, "b_cancel"));
  ASSERT_EQ(game.Form().ScreenState, app::ssMainMenu);
  ASSERT_TRUE(app::ClickPageButton(game, "b_exit"));
  ASSERT_EQ(game.Form().ScreenState, app::ssExitConfirm);
  ASSERT_TRUE(app::ClickPageButton(game, "b_yes"));
  ASSERT_EQ(game.Form().ScreenState, app::ssExitScreen);
  EXPECT_FALSE(folder.Read(app::kProgressFile).empty());
  ASSERT_TRUE(game.RunUntil([&] { return game.Form().ExitScreen->HoldFrames == 0; }, 1000));
  const auto& exit = game.Form().ExitScreen->Buttons.back();
  app::MovePointer(game, exit.HotX + 4, exit.HotY + 4);
  game.Backend().Click(game.Backend().Frame() + 2, exit.HotX + 4, exit.HotY + 4);
  game.RunFrames(4);
  EXPECT_TRUE(game.Finished());
  EXPECT_EQ(game.ExitCode(), 0);

  // One message for the whole run, naming the first file that failed.
  const auto& boxes = game.Backend().MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(c.reported), std::string::npos) << boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSoundsTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
