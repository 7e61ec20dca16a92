// The player's folder as the whole game uses it: one game at a time saves there (a second one on the
// same folder says so and saves nothing), and what a save cut short left behind is cleared at start.

#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/SettingsFiles.h"
#include "platform/Codepage.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

app::TFormOptions InFolder(const fs::path& folder) {
  app::TFormOptions options;
  options.seed = 3;
  options.userFolder = folder;
  return options;
}

TEST(PlayerFolder, ASecondGameOnTheSameFolderSaysSoAndSavesNothingOverTheFirst) {
  test_support::ScopedGameFolder game;
  const fs::path user = game.Path() / "home";
  app::GameHarness first({}, InFolder(user));
  ASSERT_TRUE(first.Start());
  EXPECT_TRUE(first.Backend().MessageBoxes().empty());
  first.Form().Profiles.Add("First");
  first.Form().Race->Score = 500;
  first.Form().WriteSettings();
  first.Form().WriteProgress();
  const std::string settings = Read(user / app::kSettingsFile);
  const std::string progress = Read(user / app::kProgressFile);
  ASSERT_FALSE(settings.empty());

  {
    app::GameHarness second({}, InFolder(user));
    ASSERT_TRUE(second.Start());
    ASSERT_EQ(second.Backend().MessageBoxes().size(), 1u);
    const std::string text = platform::Cp1251ToUtf8(second.Backend().MessageBoxes()[0].text);
    EXPECT_NE(text.find("Another Kartova is running"), std::string::npos) << text;
    EXPECT_NE(text.find("saves nothing"), std::string::npos) << text;
    // It reads what the first one saved and plays; its own saves and its end leave the files alone.
    EXPECT_EQ(second.Form().Race->Score, 500);
    second.Form().Race->Score = 0;
    second.Form().Profiles.Add("Second");
    second.Form().WriteSettings();
    second.Form().WriteProgress();
    second.Form().SaveAndQuit();
    EXPECT_EQ(second.Backend().MessageBoxes().size(), 1u) << "no save error either";
  }
  EXPECT_EQ(Read(user / app::kSettingsFile), settings);
  EXPECT_EQ(Read(user / app::kProgressFile), progress);

  // The first one still saves; once it is gone the next game holds the folder.
  first.Form().Race->Score = 700;
  first.Form().WriteProgress();
  EXPECT_NE(Read(user / app::kProgressFile), progress);
  first.Form().SaveAndQuit();
}

TEST(PlayerFolder, TheFirstGameMakesTheFolderAndClearsWhatASaveCutShortLeft) {
  test_support::ScopedGameFolder game;
  const fs::path user = game.Path() / "home";
  fs::create_directories(user);
  for (const char* name : {"Config.cfg.tmp-abcdefghijkl", "Configdat.cfg.tmp-0123456789ab"}) {
    std::ofstream(user / name) << "half";
  }
  std::ofstream(user / "Config.cfg.damaged-2026-01-01-000000") << "kept by the player";
  {
    app::GameHarness one({}, InFolder(user));
    ASSERT_TRUE(one.Start());
  }
  EXPECT_FALSE(fs::exists(user / "Config.cfg.tmp-abcdefghijkl"));
  EXPECT_FALSE(fs::exists(user / "Configdat.cfg.tmp-0123456789ab"));
  EXPECT_TRUE(fs::exists(user / "Config.cfg.damaged-2026-01-01-000000"));

  // A fresh folder is made (private) at start, before anything is saved.
  const fs::path fresh = game.Path() / "fresh" / "kartova";
  app::GameHarness two({}, InFolder(fresh));
  ASSERT_TRUE(two.Start());
  EXPECT_TRUE(fs::is_directory(fresh));
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
