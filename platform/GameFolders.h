#pragma once
// Where the game's files live, decided in one place:
// - the data folder holds what the build made (Data/, Sounds/, wdata/) and is only ever read; an
//   installed game keeps it under the system's data folder, read-only for players;
// - the player's own folder holds the settings and progress files, private to that player.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

// The variable that names a data folder to use before the built-in places.
inline constexpr char kDataFolderVariable[] = "KARTOVA_DATA_DIR";
// The name of the game's folder inside the per-user data home.
inline constexpr char kUserFolderName[] = "kartova";
// What a folder must hold to be the data folder: both image archives.
inline constexpr const char* kDataFolderMarks[] = {"Data/data1.oil", "Data/data2.oil"};

// One environment variable's value; empty when it is not set. Tests pass their own table.
using TEnvironment = std::function<std::string(const char* name)>;
std::string ProcessEnvironment(const char* name);

// A folder that may hold the data, and why it was looked at (for the message when none does).
struct TDataFolderCandidate {
  fs::path folder;
  std::string reason;
};

// Where an install puts the data, as the build was configured.
struct TInstallLayout {
  fs::path dataFromBinary;  // the data folder relative to the binary's folder ("../share/kartova")
  fs::path dataFolder;      // the same as an absolute path ("/usr/share/kartova")
};
TInstallLayout ConfiguredInstallLayout();

// The folders searched, in order: KARTOVA_DATA_DIR when it is set (a folder named on purpose wins),
// the binary's own folder (the build's game folder), the installed data folder reached from the
// binary (so a tree installed under another prefix or DESTDIR still finds its data), and the
// installed data folder the build was configured for.
std::vector<TDataFolderCandidate> DataFolderCandidates(const TEnvironment& env, const fs::path& binaryFolder,
                                                       const TInstallLayout& layout);
bool HoldsGameData(const fs::path& folder);
// The first candidate that holds the data.
std::optional<fs::path> FindDataFolder(const std::vector<TDataFolderCandidate>& candidates);
// What to tell the player when no candidate holds the data: every folder tried and why.
std::string MissingDataMessage(const std::vector<TDataFolderCandidate>& candidates);

// The folder of the running program (symbolic links resolved); empty when it cannot be told.
fs::path BinaryFolder();

// The player's folder: $XDG_DATA_HOME/kartova, or ~/.local/share/kartova when XDG_DATA_HOME is not
// set, empty or relative. The home folder comes from $HOME, else from the password database
// (homeFromSystem; the real lookup when null). Empty when no home folder is known.
fs::path DefaultUserFolder(const TEnvironment& env,
                           const std::function<std::string()>& homeFromSystem = nullptr);

// Creates folder and every missing parent with mode 0700; folders that exist keep their mode.
bool MakePrivateFolder(const fs::path& folder, std::string& error);

// The settings files of an earlier game kept them in its game folder. When newFolder holds none of
// names yet, those found in oldFolder are copied there (private, like every file the game writes);
// the old files are only read, and one larger than any settings file (1 MiB) is not copied. This is
// looked at once: a mark file (kOldFilesCopiedMark) in newFolder remembers it, so a player who
// empties the folder to start afresh does not get the old files back. Returns the names copied;
// error tells what failed, if anything (then the mark is not made and the next start tries again).
inline constexpr char kOldFilesCopiedMark[] = "old-files-copied";
std::vector<std::string> CopyOldFilesOnce(const fs::path& oldFolder, const fs::path& newFolder,
                                          const std::vector<std::string>& names, std::string& error);

// One game at a time on a player's folder: a lock on the folder itself (not a file in it), held
// from Take until the object goes. The system drops it when the process ends in any way, so a lock
// left by a crash or kill -9 never blocks the next start.
class FolderLock {
 public:
  enum class Status {
    Held,           // this game holds it
    HeldElsewhere,  // another running game holds it
    Failed,         // the folder cannot be opened or locked (error says why)
  };
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Takes the lock on an existing folder without waiting.
  Status Take(const fs::path& folder, std::string& error);
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Removes the temporary files ("<name>.tmp-<suffix>", see WriteFileAtomically) that a save cut
// short by a crash left in folder for any of names. Only call it while holding the folder's lock:
// another game's save in progress would lose its file. Returns the names removed.
std::vector<std::string> RemoveStaleTemporaryFiles(const fs::path& folder,
                                                   const std::vector<std::string>& names);

}  // namespace platform
