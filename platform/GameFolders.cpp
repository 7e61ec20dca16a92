/*
 * Works out where the game's read-only data and the player's own files live, and looks after the
 * player's folder. For the data, DataFolderCandidates lists the places, FindDataFolder takes the
 * first one HoldsGameData accepts, and MissingDataMessage turns the same list into an explanation.
 * For the player, DefaultUserFolder names a folder without creating it; MakePrivateFolder has to
 * make it before FolderLock can open it. CopyOldFilesOnce makes the folder itself when it has
 * something to write there.
 */
#include "platform/GameFolders.h"

#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// KARTOVA_DATA_FROM_BINARY and KARTOVA_INSTALLED_DATA come from the build's install layout.

namespace platform {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;
// Far larger than a settings file can be: a larger file is none of the game's and is not copied.
constexpr size_t kLargestOldFile = 1024 * 1024;
constexpr char kXdgDataHome[] = "XDG_DATA_HOME";
constexpr char kHome[] = "HOME";
constexpr char kDefaultDataHome[] = ".local/share";

// The strings in entry point into buffer, so the home folder is copied into the returned string
// before buffer goes. sysconf may give no size (-1), hence the fallback. A failed lookup and an
// unknown user both give an empty string.
std::string HomeFromPasswordDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return {};
  return found->pw_dir != nullptr ? found->pw_dir : "";
}

// Paths in the XDG variables must be absolute; others are ignored.
bool UsableFolder(const std::string& value) {
  return !value.empty() && fs::path(value).is_absolute();
}

}  // namespace

// A variable set to nothing and one not set look the same to callers, since getenv's null becomes
// an empty string.
std::string ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

TInstallLayout ConfiguredInstallLayout() {
  return {KARTOVA_DATA_FROM_BINARY, KARTOVA_INSTALLED_DATA};
}

std::vector<TDataFolderCandidate> DataFolderCandidates(const TEnvironment& env, const fs::path& binaryFolder,
                                                       const TInstallLayout& layout) {
  std::vector<TDataFolderCandidate> candidates;
  auto add = [&](const fs::path& folder, std::string reason) {
    if (folder.empty()) return;
    // Cleaned as text, without looking at the disk, so that equal places compare equal. With the
    // program in /usr/bin, "../share/kartova" becomes /usr/share/kartova; if that is also the
    // configured folder, it is listed once, with the reason given first.
    fs::path clean = folder.lexically_normal();
    if (!clean.has_filename() && clean.has_relative_path()) clean = clean.parent_path();  // "a/b/" is "a/b"
    for (const TDataFolderCandidate& c : candidates) {
      if (c.folder == clean) return;
    }
    candidates.push_back({clean, std::move(reason)});
  };
  const std::string named = env(kDataFolderVariable);
  // A relative name is taken from the current folder and made absolute, so the message for the
  // player shows where the search really went.
  if (!named.empty()) add(fs::absolute(named), std::string("named by ") + kDataFolderVariable);
  if (!binaryFolder.empty()) {
    add(binaryFolder, "beside the program");
    add(binaryFolder / layout.dataFromBinary, "installed beside the program");
  }
  add(layout.dataFolder, "installed");
  return candidates;
}

bool HoldsGameData(const fs::path& folder) {
  std::error_code ec;
  // Each mark must be there. is_regular_file follows links, and a mark that cannot be examined
  // counts as absent.
  for (const char* mark : kDataFolderMarks) {
    if (!fs::is_regular_file(folder / mark, ec)) return false;
  }
  return true;
}

std::optional<fs::path> FindDataFolder(const std::vector<TDataFolderCandidate>& candidates) {
  for (const TDataFolderCandidate& c : candidates) {
    if (HoldsGameData(c.folder)) return c.folder;
  }
  return std::nullopt;
}

std::string MissingDataMessage(const std::vector<TDataFolderCandidate>& candidates) {
  std::string text = "The game's data (";
  for (size_t i = 0; i < std::size(kDataFolderMarks); ++i) {
    text += (i > 0 ? " and " : "") + std::string(kDataFolderMarks[i]);
  }
  text += ") was not found. Folders tried:\n";
  for (const TDataFolderCandidate& c : candidates) text += "  " + c.folder.string() + " (" + c.reason + ")\n";
  text += std::string("Set ") + kDataFolderVariable + " to the folder that holds Data, Sounds and wdata.";
  return text;
}

fs::path BinaryFolder() {
  std::error_code ec;
  // The link is read rather than the file opened, so this works even when the program was replaced
  // while running: Linux then adds a note to the file name, which parent_path drops.
  const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return binary.parent_path();
}

fs::path DefaultUserFolder(const TEnvironment& env, const std::function<std::string()>& homeFromSystem) {
  const std::string dataHome = env(kXdgDataHome);
  if (UsableFolder(dataHome)) return fs::path(dataHome) / kUserFolderName;
  std::string home = env(kHome);
  // A relative or empty HOME is passed over just like a missing one. The fallback's answer is
  // checked again below, since it may be empty too.
  if (!UsableFolder(home)) home = homeFromSystem ? homeFromSystem() : HomeFromPasswordDatabase();
  if (!UsableFolder(home)) return {};
  return fs::path(home) / kDefaultDataHome / kUserFolderName;
}

bool MakePrivateFolder(const fs::path& folder, std::string& error) {
  if (folder.empty()) {
    error = "no folder given";
    return false;
  }
  // From the top down, so every folder made here gets the private mode (missing parents too).
  fs::path path;
  // For /home/u/.local the loop tries /, /home, /home/u and /home/u/.local in turn. The umask can
  // take bits away from the mode but never adds any.
  for (const fs::path& part : fs::absolute(folder).lexically_normal()) {
    path /= part;
    if (::mkdir(path.c_str(), kPrivateFolderMode) == 0 || errno == EEXIST) continue;
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  // EEXIST also comes back when a plain file has the name, so the end result is checked. A file
  // higher up already makes the next mkdir fail.
  if (!fs::is_directory(folder, ec)) {
    error = folder.string() + ": not a folder";
    return false;
  }
  return true;
}

// Pass error in empty: it also decides at the end whether the mark is written. A file that fails
// does not stop the others, and error then holds the last failure.
std::vector<std::string> CopyOldFilesOnce(const fs::path& oldFolder, const fs::path& newFolder,
                                          const std::vector<std::string>& names, std::string& error) {
  std::vector<std::string> copied;
  std::error_code ec;
  if (oldFolder.empty() || newFolder.empty()) return copied;
  if (fs::equivalent(oldFolder, newFolder, ec)) return copied;
  const fs::path mark = newFolder / kOldFilesCopiedMark;
  // symlink_status also sees a link that leads nowhere. An error other than "no such file" does
  // not give not_found either, so only a clear absence lets the copy go on.
  if (fs::symlink_status(mark, ec).type() != fs::file_type::not_found) return copied;
  bool fresh = true;
  for (const std::string& name : names) {
    // All or nothing: one of the names already in newFolder stops the copying of all of them, so
    // old settings are not mixed with new ones.
    if (fs::symlink_status(newFolder / name, ec).type() != fs::file_type::not_found) fresh = false;
  }
  for (const std::string& name : names) {
    const fs::path from = oldFolder / name;
    if (!fresh || !fs::is_regular_file(from, ec)) continue;
    std::string contents;
    std::string why;
    if (ReadFileBounded(from.string(), kLargestOldFile, contents, &why) != ReadStatus::Read) {
      error = from.string() + ": " + why;
      continue;
    }
    if (!MakePrivateFolder(newFolder, why) ||
        !WriteFileAtomically((newFolder / name).string(), contents, why)) {
      error = (newFolder / name).string() + ": " + why;
      continue;
    }
    copied.push_back(name);
  }
  // Looked at once and for good, unless something failed (the next start tries again).
  std::string why;
  if (error.empty() && MakePrivateFolder(newFolder, why) &&
      !WriteFileAtomically(mark.string(),
                           "Files of an earlier game in " + oldFolder.string() +
                               " were looked for once; delete this file to look again.\n",
                           why)) {
    error = mark.string() + ": " + why;
  } else if (error.empty() && !why.empty()) {
    // Reached when MakePrivateFolder failed: the condition above then stopped before the write,
    // leaving its reason in why.
    error = newFolder.string() + ": " + why;
  }
  return copied;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

FolderLock::Status FolderLock::Take(const fs::path& folder, std::string& error) {
  // One object holds at most one lock; once it has it, later calls answer Held without looking at
  // folder.
  if (fd_ >= 0) return Status::Held;
  // O_CLOEXEC keeps the descriptor out of programs the game starts; one that outlived the game
  // would otherwise go on holding the lock.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = folder.string() + ": " + std::strerror(errno);
    return Status::Failed;
  }
  // flock, not fcntl locks: it belongs to this open folder, so a second game (or a second lock in
  // the same process) sees it, and it goes with the last descriptor when the process ends.
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // Saved first, because close may change errno.
    const int code = errno;
    ::close(fd);
    // An ordinary outcome and not a failure, so error is left untouched.
    if (code == EWOULDBLOCK) return Status::HeldElsewhere;
    error = folder.string() + ": " + std::strerror(code);
    return Status::Failed;
  }
  fd_ = fd;
  return Status::Held;
}

std::vector<std::string> RemoveStaleTemporaryFiles(const fs::path& folder,
                                                   const std::vector<std::string>& names) {
  std::vector<std::string> removed;
  std::error_code ec;
  // A folder that cannot be opened sets ec at once, and the result is an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    const bool stale = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      const std::string prefix = name + ".tmp-";
      // Something must follow the prefix: for the name "a.dat", "a.dat.tmp-x1" is stale but
      // "a.dat.tmp-" is left alone.
      return file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0;
    });
    // Only what the game itself writes there: a plain file (or a link, removed as the link).
    std::error_code kind;
    const fs::file_type type = it->symlink_status(kind).type();
    if (!stale || (type != fs::file_type::regular && type != fs::file_type::symlink)) continue;
    // Kept apart from ec, which ends the loop: a file that cannot be removed is just left out of
    // the result and the search goes on.
    std::error_code gone;
    if (fs::remove(it->path(), gone)) removed.push_back(file);
  }
  return removed;
}

}  // namespace platform
