// Where the game finds its data and keeps the player's files: the search order for the data
// folder, the XDG rules for the player's folder, private folders, and the one-time copy of an
// earlier game's files out of a read-only game folder.

#include "platform/FileIo.h"
#include "platform/GameFolders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder with a unique name that lives as long as the object, and is removed even when a test
// has taken write permission away from what is inside.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change, not a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "kartova-folders-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    // Read-only folders must be writable again before they can be emptied.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ec)) {
      // Deleting an entry needs write permission on the folder that holds it. Adding the owner's
      // rights leaves the other bits alone.
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // Errors go to the error code, because an exception leaving a destructor would end the whole
    // test program.
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Creates the parent folders as needed and replaces what an existing file held.
void Put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A missing file reads as empty text, so tests that care about the difference check for existence
// as well.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A folder that holds the data: both archives (their contents do not matter here).
void MakeDataFolder(const fs::path& folder) {
  for (const char* mark : platform::kDataFolderMarks) Put(folder / mark, "archive");
}

unsigned Mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky, so
  // a folder and a file compare with plain octal modes.
  return st.st_mode & 07777;
}

// Every entry under a folder with its size, mode and change time: equal snapshots mean nothing
// was written, even where permissions would not stop the writer (tests may run as root).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    std::ostringstream line;
    // The change time catches a write that keeps the size and sets the modification time back. The
    // access time is left out, since reading the folder is allowed.
    line << st.st_size << ' ' << std::oct << st.st_mode << std::dec << ' ' << st.st_mtim.tv_sec << '.'
         << st.st_mtim.tv_nsec << ' ' << st.st_ctim.tv_sec << '.' << st.st_ctim.tv_nsec;
    // Keyed by relative path, so a file added or removed makes two snapshots differ just as a
    // changed one does.
    entries[fs::relative(entry.path(), folder).string()] = line.str();
  }
  return entries;
}

// Takes away only the write bits, for the folder itself too; reading and listing still work, as in
// a system-wide installation.
void MakeReadOnly(const fs::path& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// Stands in for the process environment, so the results do not depend on the variables of whoever
// runs the tests. A name that is not in the map gives an empty string, which makes unset and empty
// look alike. The returned function owns its copy of the values.
platform::TEnvironment Env(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  };
}

TEST(DataFolder, SearchOrderAndWhichFolderWins) {
  TempFolder root;
  const fs::path bin = root.Path() / "usr/bin";
  const fs::path installed = root.Path() / "usr/share/kartova";
  const fs::path configured = root.Path() / "opt/kartova";
  const fs::path named = root.Path() / "mods/data";
  fs::create_directories(bin);
  // The first path is relative to the program's folder: usr/bin with ../share/kartova gives
  // usr/share/kartova, the folder called installed above. The second is used as it stands.
  const platform::TInstallLayout layout{"../share/kartova", configured};

  struct Case {
    const char* what;
    // The first four say which folders get the archives. The last sets the variable, so a case can
    // name a folder that holds no data.
    bool binHolds, installedHolds, configuredHolds, namedHolds, nameIt;
    fs::path expected;  // empty: none found
  };
  const Case cases[] = {
      {"the build's game folder", true, true, true, false, false, bin},
      {"installed beside the program", false, true, true, false, false, installed},
      {"installed where configured", false, false, true, false, false, configured},
      {"a named folder wins", true, true, true, true, true, named},
      {"a named folder without data is passed over", true, false, false, false, true, bin},
      {"nothing anywhere", false, false, false, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share these folders, so what an earlier one put there has to go first. The
    // program's folder itself stays and loses only its Data.
    for (const fs::path& f : {installed, configured, named}) fs::remove_all(f);
    fs::remove_all(bin / "Data");
    if (c.binHolds) MakeDataFolder(bin);
    if (c.installedHolds) MakeDataFolder(installed);
    if (c.configuredHolds) MakeDataFolder(configured);
    if (c.namedHolds) MakeDataFolder(named);
    const auto env = Env(c.nameIt ? std::map<std::string, std::string>{{"KARTOVA_DATA_DIR", named.string()}}
                                  : std::map<std::string, std::string>{});
    // The candidates come in order of preference: the named folder, the program's own, the one
    // installed beside it, the configured one. The first that holds both archives wins.
    const auto candidates = platform::DataFolderCandidates(env, bin, layout);
    const auto found = platform::FindDataFolder(candidates);
    if (c.expected.empty()) {
      EXPECT_FALSE(found.has_value()) << *found;
    } else {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, c.expected.lexically_normal());
    }
  }
}

TEST(DataFolder, TheMessageNamesEveryFolderTriedAndWhy) {
  TempFolder root;
  const fs::path bin = root.Path() / "bin";
  fs::create_directories(bin);
  // Only one archive: not enough to count as the data.
  Put(bin / "Data/data1.oil", "archive");
  const auto candidates = platform::DataFolderCandidates(Env({{"KARTOVA_DATA_DIR", "/nowhere/data"}}), bin,
                                                         {"../share/kartova", "/usr/share/kartova"});
  // One for the variable and one for the program's folder, then the two from the layout.
  ASSERT_EQ(candidates.size(), 4u);
  EXPECT_FALSE(platform::FindDataFolder(candidates).has_value());
  const std::string message = platform::MissingDataMessage(candidates);
  for (const std::string& expected :
       {std::string("Data/data1.oil and Data/data2.oil"),
        std::string("/nowhere/data (named by KARTOVA_DATA_DIR)"), bin.string() + " (beside the program)",
        (root.Path() / "share/kartova").string() + " (installed beside",
        std::string("/usr/share/kartova (installed)"), std::string("KARTOVA_DATA_DIR")}) {
    EXPECT_NE(message.find(expected), std::string::npos) << expected << "\nin:\n" << message;
  }
}

TEST(DataFolder, TheSameFolderIsTriedOnce) {
  const auto candidates =
      platform::DataFolderCandidates(Env({{"KARTOVA_DATA_DIR", "/usr/share/kartova/"}}), "/usr/bin",
                                     {"../share/kartova", "/usr/share/kartova"});
  // Three ways lead to /usr/share/kartova here: the variable, the path relative to /usr/bin and
  // the configured path. The trailing slash does not make it a different folder, and it keeps the
  // earliest place.
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0].folder, "/usr/share/kartova");
  EXPECT_EQ(candidates[1].folder, "/usr/bin");
}

TEST(UserFolder, FollowsXdgDataHomeWithTheHomeFolderAsDefault) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string fromSystem;
    fs::path expected;
  };
  // An absolute XDG_DATA_HOME comes first, then .local/share under an absolute HOME, then the same
  // under the home folder the system reports. With none of these the result is an empty path. The
  // system's answer differs from HOME in the rows that have both, so using the wrong one would
  // show.
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/ann"}}, "/etc/ann", "/x/data/kartova"},
      {{{"HOME", "/home/ann"}}, "/etc/ann", "/home/ann/.local/share/kartova"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/ann"}}, "/etc/ann", "/home/ann/.local/share/kartova"},
      // Relative paths in XDG variables are invalid and ignored.
      {{{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ann"}}, "/etc/ann", "/home/ann/.local/share/kartova"},
      {{}, "/var/lib/ann", "/var/lib/ann/.local/share/kartova"},
      {{{"HOME", "ann"}}, "/var/lib/ann", "/var/lib/ann/.local/share/kartova"},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    const fs::path folder = platform::DefaultUserFolder(Env(c.env), [&] { return c.fromSystem; });
    EXPECT_EQ(folder, c.expected) << (c.env.count("XDG_DATA_HOME") ? c.env.at("XDG_DATA_HOME") : "-");
  }
}

TEST(UserFolder, NewFoldersArePrivateAndOldOnesKeepTheirMode) {
  TempFolder root;
  const fs::path shared = root.Path() / "shared";
  fs::create_directories(shared);
  ::chmod(shared.c_str(), 0755);
  // Two levels are missing, data and kartova, and both must come out private, not just the last
  // one.
  const fs::path folder = shared / "data/kartova";
  std::string error;
  ASSERT_TRUE(platform::MakePrivateFolder(folder, error)) << error;
  EXPECT_EQ(Mode(shared), 0755u);
  EXPECT_EQ(Mode(shared / "data"), 0700u);
  EXPECT_EQ(Mode(folder), 0700u);
  ASSERT_TRUE(platform::MakePrivateFolder(folder, error)) << error;  // there already

  Put(root.Path() / "file", "x");
  // A regular file in the middle of the path cannot be passed through, whatever the permissions,
  // so this fails for root as well.
  EXPECT_FALSE(platform::MakePrivateFolder(root.Path() / "file/kartova", error));
  EXPECT_NE(error.find("file"), std::string::npos) << error;
}

TEST(UserFolder, WrittenFilesArePrivate) {
  TempFolder root;
  ::chmod(root.Path().c_str(), 0755);
  const fs::path file = root.Path() / "Config.cfg";
  Put(file, "old");
  ::chmod(file.c_str(), 0644);
  std::string error;
  ASSERT_TRUE(platform::WriteFileAtomically(file.string(), "new", error)) << error;
  EXPECT_EQ(Read(file), "new");
  // The old file had 0644, so the mode comes from the writer and is not taken over from the file
  // it replaces.
  EXPECT_EQ(Mode(file), 0600u);
}

// Gives each test a read-only game folder with an earlier game's files and a player's folder that
// does not exist yet. The check in TearDown makes every test of this fixture also prove that the
// game folder was left alone.
class OldFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDataFolder(game_);
    Put(game_ / "Config.cfg", "settings of the earlier game");
    Put(game_ / "Configdat.cfg", "progress of the earlier game");
    MakeReadOnly(game_);
    // Taken after the write permission is gone, because changing a mode alters both the mode and
    // the change time recorded here.
    before_ = Snapshot(game_);
  }
  void TearDown() override { EXPECT_EQ(Snapshot(game_), before_) << "the game folder was written"; }

  std::vector<std::string> Copy(std::string& error) {
    return platform::CopyOldFilesOnce(game_, user_, names_, error);
  }

  // Must stay ahead of the two paths below: members are initialised in the order of declaration,
  // and both start from this folder.
  TempFolder root_;
  fs::path game_ = root_.Path() / "game";
  fs::path user_ = root_.Path() / "home/.local/share/kartova";
  const std::vector<std::string> names_ = {"Config.cfg", "Configdat.cfg"};
  std::map<std::string, std::string> before_;
};

TEST_F(OldFiles, AreCopiedOnceIntoAPrivateFolderAndStayWhereTheyWere) {
  std::string error;
  // The result lists the copied files in the order in which the names were given.
  EXPECT_EQ(Copy(error), names_);
  EXPECT_EQ(error, "");
  EXPECT_EQ(Read(user_ / "Config.cfg"), "settings of the earlier game");
  EXPECT_EQ(Read(user_ / "Configdat.cfg"), "progress of the earlier game");
  EXPECT_EQ(Mode(user_), 0700u);
  EXPECT_EQ(Mode(user_ / "Config.cfg"), 0600u);
  EXPECT_EQ(Mode(user_ / "Configdat.cfg"), 0600u);
  EXPECT_EQ(Read(game_ / "Config.cfg"), "settings of the earlier game");

  // The player's own files are never overwritten by the old ones again.
  std::ofstream(user_ / "Config.cfg", std::ios::binary) << "played since";
  fs::remove(user_ / "Configdat.cfg");
  // One of the two files is missing now and is still not brought back: the decision is made for
  // the folder as a whole, not file by file.
  EXPECT_TRUE(Copy(error).empty());
  EXPECT_EQ(Read(user_ / "Config.cfg"), "played since");
  EXPECT_FALSE(fs::exists(user_ / "Configdat.cfg"));
}

TEST_F(OldFiles, OnlyThoseThatExistAreCopied) {
  // A second game folder, because the fixture's own one may not be changed once its snapshot is
  // taken.
  const fs::path game2 = root_.Path() / "game2";
  Put(game2 / "Configdat.cfg", "progress only");
  std::string error;
  EXPECT_EQ(platform::CopyOldFilesOnce(game2, user_, names_, error),
            std::vector<std::string>{"Configdat.cfg"});
  EXPECT_FALSE(fs::exists(user_ / "Config.cfg"));
  EXPECT_EQ(Read(user_ / "Configdat.cfg"), "progress only");
}

TEST_F(OldFiles, AFileLargerThanAnySettingsFileIsNotCopied) {
  const fs::path game2 = root_.Path() / "game2";
  // One byte more than 1 MiB. The refusal is reported but does not keep the smaller file from
  // being copied.
  Put(game2 / "Config.cfg", std::string(1024 * 1024 + 1, 'x'));
  Put(game2 / "Configdat.cfg", "progress");
  std::string error;
  EXPECT_EQ(platform::CopyOldFilesOnce(game2, user_, names_, error),
            std::vector<std::string>{"Configdat.cfg"});
  EXPECT_FALSE(fs::exists(user_ / "Config.cfg"));
  EXPECT_NE(error.find("larger"), std::string::npos) << error;
}

TEST_F(OldFiles, NothingIsCopiedIntoTheSameFolderOrWhenTheFolderCannotBeMade) {
  std::string error;
  // Playing straight from the game folder is no error, just nothing to do. TearDown also shows
  // that no record of the attempt was left in it.
  EXPECT_TRUE(platform::CopyOldFilesOnce(game_, game_, names_, error).empty());
  EXPECT_EQ(error, "");

  // A file in the way stops the folder from being made even for root, whom missing permissions
  // would not stop.
  Put(root_.Path() / "home", "a file where the home folder should be");
  EXPECT_TRUE(Copy(error).empty());
  EXPECT_NE(error.find("Config"), std::string::npos) << error;
}

TEST_F(OldFiles, AreLookedForOnceEvenWhenThePlayerEmptiesTheFolderLater) {
  std::string error;
  EXPECT_EQ(Copy(error), names_);
  // The player starts afresh: the files go, the copy is not made again.
  fs::remove(user_ / "Config.cfg");
  fs::remove(user_ / "Configdat.cfg");
  EXPECT_TRUE(Copy(error).empty());
  EXPECT_EQ(error, "");
  EXPECT_FALSE(fs::exists(user_ / "Config.cfg"));
  EXPECT_FALSE(fs::exists(user_ / "Configdat.cfg"));
  // A folder that held its own files before is remembered the same way.
  const fs::path user2 = root_.Path() / "user2";
  Put(user2 / "Config.cfg", "played here");
  // Nothing is copied, as the player has a file already, but this call must still leave its mark
  // for the next one.
  EXPECT_TRUE(platform::CopyOldFilesOnce(game_, user2, names_, error).empty());
  fs::remove(user2 / "Config.cfg");
  // The folder holds none of the named files any more, so only what the previous call remembered
  // can prevent a copy now.
  EXPECT_TRUE(platform::CopyOldFilesOnce(game_, user2, names_, error).empty());
  EXPECT_FALSE(fs::exists(user2 / "Configdat.cfg"));
}

TEST(UserFolder, OneGameHoldsTheLockAndACrashedOneNeverBlocks) {
  TempFolder root;
  const fs::path folder = root.Path();
  std::string error;
  {
    platform::FolderLock first;
    ASSERT_EQ(first.Take(folder, error), platform::FolderLock::Status::Held) << error;
    platform::FolderLock second;
    // Refused even within one process, so the lock belongs to the object that took it. Record
    // locks made with fcntl would not behave this way, as a process does not conflict with its
    // own.
    EXPECT_EQ(second.Take(folder, error), platform::FolderLock::Status::HeldElsewhere);
    EXPECT_FALSE(second.Held());
  }
  // Released with its owner.
  platform::FolderLock again;
  EXPECT_EQ(again.Take(folder, error), platform::FolderLock::Status::Held);
  EXPECT_TRUE(again.Held());

  // A game killed while holding it: the lock goes with the process.
  const fs::path other = root.Path() / "other";
  fs::create_directory(other);
  // The child reports through this pipe once it has tried the lock; without the wait, the parent
  // could get there first and take it.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::FolderLock held;
    std::string e;
    // The outcome is sent to the parent because a failed expectation in the child would be
    // recorded only in the child's own copy of the test state.
    const char ok = held.Take(other, e) == platform::FolderLock::Status::Held ? '1' : '0';
    (void)!::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char ok = 0;
  // The parent has closed its writing end, so a child that dies early gives an end of file and a
  // failed check instead of a wait without end.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(ok, '1');
  platform::FolderLock waiting;
  EXPECT_EQ(waiting.Take(other, error), platform::FolderLock::Status::HeldElsewhere);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The child has been waited for, so its descriptors are closed and the lock is free. The same
  // object may try again after being refused.
  EXPECT_EQ(waiting.Take(other, error), platform::FolderLock::Status::Held);

  EXPECT_EQ(platform::FolderLock().Take(root.Path() / "missing", error),
            platform::FolderLock::Status::Failed);
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(UserFolder, TemporaryFilesOfASaveCutShortAreRemovedAndNothingElse) {
  TempFolder root;
  const fs::path folder = root.Path();
  const std::vector<std::string> left = {"Config.cfg.tmp-0123456789ab", "Configdat.cfg.tmp-zyxwvutsrqpo"};
  for (const std::string& name : left) Put(folder / name, "half a file");
  // A link that leads nowhere has to be judged and removed as the link it is; following it would
  // find nothing.
  fs::create_symlink("/nonexistent", folder / "Config.cfg.tmp-link00000000");
  // Near misses that must survive: the files themselves, a temporary name with nothing after the
  // dash, one that belongs to an unlisted file, and a damaged file kept aside.
  const std::vector<std::string> kept = {"Config.cfg", "Configdat.cfg", "Config.cfg.tmp-", "notes.tmp-1",
                                         "Config.cfg.damaged-2026-01-01-120000"};
  for (const std::string& name : kept) Put(folder / name, "keep");
  // The name fits the pattern, but a folder is not what a save leaves behind, so it stays.
  fs::create_directory(folder / "Configdat.cfg.tmp-folder000000");
  auto removed = platform::RemoveStaleTemporaryFiles(folder, {"Config.cfg", "Configdat.cfg"});
  // Folders are listed in no particular order, so the names are sorted before comparing.
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{"Config.cfg.tmp-0123456789ab", "Config.cfg.tmp-link00000000",
                                               "Configdat.cfg.tmp-zyxwvutsrqpo"}));
  for (const std::string& name : kept) EXPECT_EQ(Read(folder / name), "keep") << name;
  EXPECT_TRUE(fs::is_directory(folder / "Configdat.cfg.tmp-folder000000"));
}

}  // namespace
