// Whole-file reads within a bound, positioned reads and crash-safe writes, against what a damaged or
// hostile folder can hold under the names the game uses.

#include "platform/FileIo.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::ReadStatus;

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kartova_fileio_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(Folder());
    fs::create_directories(Outside());
  }
  void TearDown() override { fs::remove_all(root_); }

  // The game's folder, and a folder beside it that nothing in the game may touch.
  fs::path Folder() const { return root_ / "game"; }
  fs::path Outside() const { return root_ / "outside"; }
  std::string Config() const { return (Folder() / "Config.cfg").string(); }

  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& path) {
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(path.string(), text)) << path;
    return text;
  }
  // Names in the game's folder.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder())) names.insert(entry.path().filename().string());
    return names;
  }

 private:
  fs::path root_;
};

TEST_F(FileIoTest, BoundedReadsRefuseWhatIsNotASmallRegularFile) {
  constexpr size_t kMax = 1000;
  struct Case {
    const char* label;
    std::function<void(const fs::path&)> make;
    ReadStatus expected;
    std::string contents;
  };
  const std::vector<Case> cases = {
      {"missing", [](const fs::path&) {}, ReadStatus::Missing, ""},
      {"dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, ReadStatus::Missing, ""},
      {"empty", [](const fs::path& p) { Write(p, ""); }, ReadStatus::Read, ""},
      {"exactly the bound", [](const fs::path& p) { Write(p, std::string(kMax, 'x')); }, ReadStatus::Read,
       std::string(kMax, 'x')},
      {"one byte over", [](const fs::path& p) { Write(p, std::string(kMax + 1, '\n')); },
       ReadStatus::TooLarge, ""},
      {"20 MiB of line ends", [](const fs::path& p) { Write(p, std::string(20u << 20, '\n')); },
       ReadStatus::TooLarge, ""},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, ReadStatus::Unreadable, ""},
      // A pipe with no writer would block a plain open or read forever.
      {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, ReadStatus::Unreadable,
       ""},
      {"link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       ReadStatus::Unreadable, ""},
      {"link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, ReadStatus::Unreadable,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path path = Folder() / c.label;
    c.make(path);
    std::string contents = "left over";
    std::string error;
    EXPECT_EQ(platform::ReadFileBounded(path.string(), kMax, contents, &error), c.expected);
    EXPECT_EQ(contents, c.contents);
    EXPECT_EQ(error.empty(), c.expected == ReadStatus::Read) << error;
  }
}

// A generous bound costs no memory: the buffer follows the file. A file whose size is not known
// beforehand (the kernel's files say 0) is still read to its end.
TEST_F(FileIoTest, BoundedReadsTakeTheMemoryOfTheFileNotOfTheBound) {
  constexpr size_t kBound = size_t{64} << 20;
  const fs::path path = Folder() / "small";
  Write(path, "ten bytes!");
  std::string contents;
  ASSERT_EQ(platform::ReadFileBounded(path.string(), kBound, contents), ReadStatus::Read);
  EXPECT_EQ(contents, "ten bytes!");
  EXPECT_LT(contents.capacity(), size_t{4096});

  std::string status;
  ASSERT_EQ(platform::ReadFileBounded("/proc/self/status", kBound, status), ReadStatus::Read);
  EXPECT_NE(status.find("VmRSS"), std::string::npos);
  EXPECT_EQ(status.find('\0'), std::string::npos);
}

// A positioned read gives exactly the bytes asked for, or nothing when the file cannot hold them.
TEST_F(FileIoTest, RangeReadsGiveTheBytesAskedForOrNone) {
  const fs::path file = Folder() / "archive";
  Write(file, "0123456789");
  fs::create_directory(Folder() / "folder");
  ASSERT_EQ(::mkfifo((Folder() / "pipe").c_str(), 0644), 0);
  const struct {
    const char* label;
    fs::path path;
    uint64_t offset;
    size_t size;
    const char* expected;  // null: the read fails
  } cases[] = {
      {"inside", file, 3, 4, "3456"},
      {"up to the end", file, 6, 4, "6789"},
      {"nothing at the end", file, 10, 0, ""},
      {"one byte past the end", file, 7, 4, nullptr},
      {"starting past the end", file, 11, 0, nullptr},
      {"offset that would wrap", file, UINT64_MAX - 1, 4, nullptr},
      {"missing", Folder() / "none", 0, 1, nullptr},
      {"folder", Folder() / "folder", 0, 1, nullptr},
      {"pipe", Folder() / "pipe", 0, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<uint8_t> bytes = {'x'};
    std::string error;
    EXPECT_EQ(platform::ReadFileRange(c.path.string(), c.offset, c.size, bytes, &error),
              c.expected != nullptr);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected != nullptr ? c.expected : "");
    EXPECT_EQ(error.empty(), c.expected != nullptr) << error;
  }
}

// Whatever is planted under the temporary name the writer used to take, the save neither writes
// through it nor leaves a link in place of the file.
TEST_F(FileIoTest, PlantedTemporaryNamesAreNeitherFollowedNorReused) {
  const fs::path victim = Outside() / "victim";
  const fs::path absent = Outside() / "created";
  struct Case {
    const char* label;
    std::function<void(const fs::path& planted)> plant;
  };
  const std::vector<Case> cases = {
      {"link to a file outside", [&](const fs::path& p) { fs::create_symlink(victim, p); }},
      {"link to a new name outside", [&](const fs::path& p) { fs::create_symlink(absent, p); }},
      {"hard link to a file outside", [&](const fs::path& p) { fs::create_hard_link(victim, p); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"file", [](const fs::path& p) { Write(p, "planted"); }},
      // Opening a pipe for writing waits for a reader: a write that took the name would hang here.
      {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    Write(victim, "the player's other file");
    fs::remove(absent);
    Write(Config(), "old settings");
    const fs::path planted = Config() + ".tmp";
    c.plant(planted);
    const std::set<std::string> before = Names();

    std::string error;
    ASSERT_TRUE(platform::WriteFileAtomically(Config(), "new settings", error)) << error;
    EXPECT_FALSE(fs::is_symlink(Config()));
    EXPECT_TRUE(fs::is_regular_file(Config()));
    EXPECT_EQ(Read(Config()), "new settings");
    EXPECT_EQ(Read(victim), "the player's other file");
    EXPECT_FALSE(fs::exists(absent));
    EXPECT_EQ(Names(), before);  // nothing left behind, the planted name untouched
  }
}

TEST_F(FileIoTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  std::string error;
  ASSERT_TRUE(platform::WriteFileAtomically(Config(), "old contents", error)) << error;
  ASSERT_TRUE(platform::WriteFileAtomically(Config(), "new contents", error)) << error;
  EXPECT_EQ(Read(Config()), "new contents");
  EXPECT_EQ(Names(), std::set<std::string>{"Config.cfg"});

  // A folder in the file's place cannot be replaced: the write says why and cleans up after itself.
  const std::string folderInPlace = (Folder() / "Configdat.cfg").string();
  fs::create_directory(folderInPlace);
  Write(fs::path(folderInPlace) / "inside", "kept");
  EXPECT_FALSE(platform::WriteFileAtomically(folderInPlace, "progress", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Read(fs::path(folderInPlace) / "inside"), "kept");
  EXPECT_EQ(Names(), (std::set<std::string>{"Config.cfg", "Configdat.cfg"}));

  // A folder that does not exist.
  EXPECT_FALSE(platform::WriteFileAtomically((Folder() / "no" / "Config.cfg").string(), "x", error));
  EXPECT_FALSE(error.empty());
}

// Killed at any moment of a save, the file holds either the old or the new contents, whole.
TEST_F(FileIoTest, KilledWhileSavingLeavesTheOldOrTheNewFileWhole) {
  const std::string first(3000, 'a');
  const std::string second(5000, 'b');
  std::string error;
  ASSERT_TRUE(platform::WriteFileAtomically(Config(), first, error)) << error;
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string childError;
      for (uint64_t i = 0;; ++i) platform::WriteFileAtomically(Config(), i % 2 ? first : second, childError);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string contents = Read(Config());
    EXPECT_TRUE(contents == first || contents == second)
        << "round " << round << ": " << contents.size() << " bytes";
  }
}

TEST_F(FileIoTest, DamagedFilesAreMovedAsideWithoutReplacingAnything) {
  Write(Config(), "first damage");
  std::string error;
  const std::string kept = platform::KeepDamagedFile(Config(), error);
  ASSERT_FALSE(kept.empty()) << error;
  EXPECT_EQ(kept.rfind(Config() + ".damaged-", 0), 0u) << kept;
  EXPECT_FALSE(fs::exists(Config()));
  EXPECT_EQ(Read(kept), "first damage");

  // Again within the same second: a name of its own, the first kept file untouched.
  Write(Config(), "second damage");
  const std::string again = platform::KeepDamagedFile(Config(), error);
  ASSERT_FALSE(again.empty()) << error;
  EXPECT_NE(again, kept);
  EXPECT_EQ(Read(kept), "first damage");
  EXPECT_EQ(Read(again), "second damage");

  // Whatever is there goes aside as it is: a folder with its contents, a link as a link.
  fs::create_directory(Config());
  Write(fs::path(Config()) / "inside", "x");
  const std::string folder = platform::KeepDamagedFile(Config(), error);
  ASSERT_FALSE(folder.empty()) << error;
  EXPECT_EQ(Read(fs::path(folder) / "inside"), "x");
  fs::create_symlink(Outside() / "victim", Config());
  const std::string link = platform::KeepDamagedFile(Config(), error);
  ASSERT_FALSE(link.empty()) << error;
  EXPECT_TRUE(fs::is_symlink(link));

  EXPECT_TRUE(platform::KeepDamagedFile(Config(), error).empty());  // nothing there any more
  EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// A player keeps Config.cfg as a link into a dotfiles folder: a save writes the file the link leads
// to, atomically in that file's folder, and the link stays a link. A link that leads nowhere is
// reported and left alone.
TEST_F(FileIoTest, ASaveThroughASymbolicLinkWritesItsTargetAndKeepsTheLink) {
  struct Case {
    const char* name;
    std::function<fs::path()> plant;  // makes the link(s); returns the file that must get the text
  };
  const fs::path dotfiles = Outside() / "dotfiles";
  fs::create_directories(dotfiles);
  const std::vector<Case> cases = {
      {"absolute link",
       [&] {
         Write(dotfiles / "kartova.cfg", "old");
         fs::create_symlink(dotfiles / "kartova.cfg", Config());
         return dotfiles / "kartova.cfg";
       }},
      {"relative link",
       [&] {
         Write(dotfiles / "kartova.cfg", "old");
         fs::create_symlink("../outside/dotfiles/kartova.cfg", Config());
         return dotfiles / "kartova.cfg";
       }},
      {"a link to a link",
       [&] {
         Write(dotfiles / "real.cfg", "old");
         fs::create_symlink("real.cfg", dotfiles / "kartova.cfg");
         fs::create_symlink(dotfiles / "kartova.cfg", Config());
         return dotfiles / "real.cfg";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = c.plant();
    const fs::path link = fs::read_symlink(Config());
    std::string error;
    ASSERT_TRUE(platform::WriteFileAtomically(Config(), "new settings", error)) << error;
    EXPECT_TRUE(fs::is_symlink(Config()));
    EXPECT_EQ(fs::read_symlink(Config()), link);
    EXPECT_EQ(Read(target), "new settings");
    EXPECT_EQ(Read(Config()), "new settings");
    // Nothing left beside either the link or the file.
    EXPECT_EQ(Names(), std::set<std::string>{"Config.cfg"});
    for (const auto& entry : fs::directory_iterator(dotfiles)) {
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
    fs::remove_all(dotfiles);
    fs::create_directories(dotfiles);
    fs::remove(Config());
  }

  // A dangling link and a loop: refused with the reason, the link itself untouched.
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop" : "dangling");
    if (loop) {
      fs::create_symlink(Folder() / "Other.cfg", Config());
      fs::create_symlink(Config(), Folder() / "Other.cfg");
    } else {
      fs::create_symlink(dotfiles / "gone.cfg", Config());
    }
    std::string error;
    EXPECT_FALSE(platform::WriteFileAtomically(Config(), "new settings", error));
    EXPECT_NE(error.find(loop ? "loop" : "does not exist"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(Config()));
    EXPECT_FALSE(fs::exists(dotfiles / "gone.cfg"));
    fs::remove(Config());
    fs::remove(Folder() / "Other.cfg");
  }
}

}  // namespace
