#include "platform/GameFolders.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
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
    fs::path clean = folder.lexically_normal();
    if (!clean.has_filename() && clean.has_relative_path()) clean = clean.parent_path();  // "a/b/" is "a/b"
    for (const TDataFolderCandidate& c : candidates) {
      if (c.folder == clean) return;
    }
    candidates.push_back({clean, std::move(reason)});
  };
  const std::string named = env(kDataFolderVariable);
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
  const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return binary.parent_path();
}

fs::path DefaultUserFolder(const TEnvironment& env, const std::function<std::string()>& homeFromSystem) {
  const std::string dataHome = env(kXdgDataHome);
  if (UsableFolder(dataHome)) return fs::path(dataHome) / kUserFolderName;
  std::string home = env(kHome);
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
  for (const fs::path& part : fs::absolute(folder).lexically_normal()) {
    path /= part;
    if (::mkdir(path.c_str(), kPrivateFolderMode) == 0 || errno == EEXIST) continue;
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder.string() + ": not a folder";
    return false;
  }
  return true;
}

std::vector<std::string> CopyOldFilesOnce(const fs::path& oldFolder, const fs::path& newFolder,
                                          const std::vector<std::string>& names, std::string& error) {
  std::vector<std::string> copied;
  std::error_code ec;
  if (oldFolder.empty() || newFolder.empty()) return copied;
  if (fs::equivalent(oldFolder, newFolder, ec)) return copied;
  for (const std::string& name : names) {
    if (fs::exists(newFolder / name, ec)) return copied;
  }
  for (const std::string& name : names) {
    const fs::path from = oldFolder / name;
    if (!fs::is_regular_file(from, ec)) continue;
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
  return copied;
}

}  // namespace platform
