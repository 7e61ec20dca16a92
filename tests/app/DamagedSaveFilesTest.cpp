// A settings or progress file that the game cannot read whole is kept, the player is told once, and
// the game goes on with what could be read; nothing the player had is written over.

#include "tests/support/CaseNames.h"
#include "tests/support/GameFolder.h"

#include "app/GameHarness.h"
#include "app/SettingsFiles.h"
#include "platform/Codepage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kName = platform::Utf8ToCp1251("Вася");
constexpr int64_t kScore = 4321;
constexpr int32_t kTracks = 12;

std::string GoodSettings() {
  app::TSettingsData data;
  data.PlayerName = kName;
  data.Profiles.Add(kName);
  data.HighScores.Record(5000, kName);
  return app::FormatSettings(data);
}

std::string GoodProgress() {
  app::TProgressData data;
  data.Score = kScore;
  data.TracksAvailable = kTracks;
  return app::FormatProgress(data);
}

// The first n lines of a file as the writer writes them.
std::string FirstLines(const std::string& text, int n) {
  size_t end = 0;
  for (int i = 0; i < n; ++i) end = text.find("\r\n", end) + 2;
  return text.substr(0, end);
}

void Write(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

struct BadFile {
  const char* label;
  // Puts the bad file in place, given its name and what a good one holds; returns the bytes it wrote
  // (empty when it is no regular file).
  std::function<std::string(const std::string& file, const std::string& good)> make;
  bool goodPartRead;  // the values before the damage are still taken
};

std::vector<BadFile> BadFiles() {
  auto bytes = [](std::function<std::string(const std::string&)> damage) {
    return [damage](const std::string& file, const std::string& good) {
      const std::string text = damage(good);
      Write(file, text);
      return text;
    };
  };
  return {
      {"ends early", bytes([](const std::string& good) { return FirstLines(good, 5); }), true},
      {"last line damaged", bytes([](const std::string& good) { return good + "zz\x01\r\n"; }), true},
      {"random bytes",
       bytes([](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12); }), false},
      // Far beyond any real file: refused unread.
      {"20 MiB of line ends",
       bytes([](const std::string& good) { return good + std::string(20u << 20, '\n'); }), false},
      {"a folder",
       [](const std::string& file, const std::string&) {
         fs::create_directory(file);
         return std::string();
       },
       false},
      {"a pipe",
       [](const std::string& file, const std::string&) {
         EXPECT_EQ(::mkfifo(file.c_str(), 0644), 0);
         return std::string();
       },
       false},
  };
}

// Names in the game folder that start with prefix.
std::vector<std::string> NamesStartingWith(const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

app::TFormOptions Options() {
  app::TFormOptions options;
  options.seed = 11;
  return options;
}

struct DamagedCase {
  bool settings;  // the settings file, else the progress file
  BadFile bad;
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
  *out << (c.settings ? app::kSettingsFile : app::kProgressFile) << ": " << c.bad.label;
}

std::vector<DamagedCase> DamagedCases() {
  std::vector<DamagedCase> cases;
  for (const bool settings : {true, false}) {
    for (const BadFile& bad : BadFiles()) cases.push_back({settings, bad});
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<DamagedCase>& info) {
  return std::string(info.param.settings ? "Settings_" : "Progress_") +
         test_support::CaseName(info.param.bad.label);
}

class DamagedSaveFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSaveFile, IsKeptTheGameSaysSoOnceAndGoesOnWithWhatItRead) {
  const bool settings = GetParam().settings;
  const BadFile& bad = GetParam().bad;
  const std::string file = settings ? app::kSettingsFile : app::kProgressFile;
  test_support::ScopedGameFolder folder;
  Write(app::kSettingsFile, GoodSettings());
  Write(app::kProgressFile, GoodProgress());
  fs::remove(file);
  const std::string planted = bad.make(file, settings ? GoodSettings() : GoodProgress());

  app::GameHarness game({}, Options());
  ASSERT_TRUE(game.Start());
  // Told once, with the name the file was kept under.
  const auto& boxes = game.Backend().MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind(file + " could not be read (", 0), 0u) << boxes[0].text;
  const std::vector<std::string> kept = NamesStartingWith(file + ".damaged-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(boxes[0].text.find("kept as " + kept[0]), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
  if (!planted.empty()) {
    EXPECT_EQ(ReadAll(kept[0]), planted);
  }

  // What could be read is there; the other file is untouched.
  app::TForm1& form = game.Form();
  EXPECT_EQ(form.PlayerName == kName, !settings || bad.goodPartRead);
  EXPECT_EQ(form.Race->Score == kScore, settings || bad.goodPartRead);

  // Saving writes a whole new file beside the kept one.
  form.WriteSettings();
  form.WriteProgress();
  game.RunFrames(3);
  EXPECT_EQ(boxes.size(), 1u);
  app::TSettingsData settingsRead;
  EXPECT_TRUE(app::ParseSettings(ReadAll(app::kSettingsFile), settingsRead));
  app::TProgressData progressRead;
  EXPECT_TRUE(app::ParseProgress(ReadAll(app::kProgressFile), progressRead));
  EXPECT_EQ(NamesStartingWith(file + ".damaged-"), kept);
  if (!planted.empty()) {
    EXPECT_EQ(ReadAll(kept[0]), planted);
  }
}

INSTANTIATE_TEST_SUITE_P(BadFiles, DamagedSaveFile, ::testing::ValuesIn(DamagedCases()), CaseName);

// Makes the game folder refuse renames for as long as it lives: read-only for a user, immutable for
// the superuser (whom permissions do not stop). Locked() is false where neither can be done.
class FolderLock {
 public:
  FolderLock() {
    if (::geteuid() != 0) {
      fs::permissions(".", fs::perms::owner_write, fs::perm_options::remove);
    } else if (std::system("chattr +i . 2>/dev/null") != 0) {
      return;
    }
    // Whether it holds is seen by trying.
    Write("probe", "");
    locked_ = !fs::exists("probe");
    fs::remove("probe");
  }
  ~FolderLock() {
    if (::geteuid() == 0) {
      [[maybe_unused]] const int ignored = std::system("chattr -i . 2>/dev/null");
    } else {
      fs::permissions(".", fs::perms::owner_write, fs::perm_options::add);
    }
  }
  bool Locked() const { return locked_; }

 private:
  bool locked_ = false;
};

TEST(DamagedSaveFiles, OneThatCannotBeMovedAsideIsLeftAloneAndNotWrittenOver) {
  test_support::ScopedGameFolder folder;
  const std::string damaged = GoodSettings() + "zz\r\n";
  Write(app::kSettingsFile, damaged);
  Write(app::kProgressFile, GoodProgress());
  FolderLock lock;
  if (!lock.Locked()) GTEST_SKIP() << "the folder cannot be locked here";
  app::GameHarness game({}, Options());
  ASSERT_TRUE(game.Start());
  const auto& boxes = game.Backend().MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("could not be kept aside"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(game.Form().PlayerName, kName);
  game.Form().WriteSettings();
  EXPECT_EQ(boxes.size(), 1u);  // no second word about a save that is not tried
  EXPECT_EQ(ReadAll(app::kSettingsFile), damaged);
}

TEST(DamagedSaveFiles, WholeFilesAreReadWithoutAWord) {
  test_support::ScopedGameFolder folder;
  Write(app::kSettingsFile, GoodSettings());
  Write(app::kProgressFile, GoodProgress());
  app::GameHarness game({}, Options());
  ASSERT_TRUE(game.Start());
  EXPECT_TRUE(game.Backend().MessageBoxes().empty());
  EXPECT_EQ(game.Form().PlayerName, kName);
  EXPECT_EQ(game.Form().Race->Score, kScore);
  EXPECT_EQ(game.Form().Race->Catalogues.TracksAvailable, kTracks);
  EXPECT_TRUE(NamesStartingWith("Config.cfg.damaged-").empty());
  EXPECT_TRUE(NamesStartingWith("Configdat.cfg.damaged-").empty());
}

}  // namespace
