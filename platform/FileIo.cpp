#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Tries at fresh temporary names before giving up (only someone planting names could use them up).
constexpr int kTemporaryNameAttempts = 16;
// "-2" .. this for kept files moved aside within the same second.
constexpr int kKeptNameAttempts = 100;
// The files are the player's own: only they may read them.
constexpr mode_t kNewFileMode = 0600;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  // Lets go of the descriptor without closing it (it has a new owner).
  void Release() { fd_ = -1; }
  // Holds fd from now on, closing the one held before.
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now, reporting the result (a delayed write error can show up here).
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

void SetError(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
}

std::string RandomSuffix() {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device source;
  std::string suffix;
  for (int i = 0; i < 12; ++i) suffix += kDigits[source() % (sizeof kDigits - 1)];
  return suffix;
}

bool WriteAll(int fd, const std::string& contents) {
  size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

// rename that fails with EEXIST instead of replacing; filesystems without the flag get a check first
// (the name is in a folder only the player writes to, so the gap does not matter there).
int RenameNoReplace(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  struct stat st {};
  if (::lstat(to, &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(from, to);
}

// Opens a regular file to read. Non-blocking so that a pipe planted under the name cannot hold the
// game; a regular file reads the same either way. st gets the file's status.
ReadStatus OpenRegularFile(const std::string& path, FileDescriptor& fd, struct stat& st, std::string* error) {
  fd.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.Get() < 0) {
    const int code = errno;
    SetError(error, std::strerror(code));
    // A file in place of a folder on the way means there is no such file either.
    return code == ENOENT || code == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
  }
  if (::fstat(fd.Get(), &st) != 0) {
    SetError(error, std::strerror(errno));
    return ReadStatus::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    SetError(error, S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
    return ReadStatus::Unreadable;
  }
  return ReadStatus::Read;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  contents = buffer.str();
  return true;
}

ReadStatus ReadFileBounded(const std::string& path, size_t maxBytes, std::string& contents,
                           std::string* error) {
  contents.clear();
  FileDescriptor fd;
  struct stat st {};
  const ReadStatus opened = OpenRegularFile(path, fd, st, error);
  if (opened != ReadStatus::Read) return opened;
  const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
    SetError(error, tooLarge);
    return ReadStatus::TooLarge;
  }
  // The size may change while reading: read until the end, but never past one byte more than allowed.
  // The buffer starts at the size the file has (a byte more shows that it ended) and grows only
  // when the file does: a large bound costs no memory.
  const size_t limit = maxBytes + 1;
  std::string data(std::min(limit, static_cast<size_t>(st.st_size) + 1), '\0');
  size_t total = 0;
  for (;;) {
    if (total == data.size()) {
      if (data.size() == limit) break;
      data.resize(std::min(limit, data.size() * 2));
    }
    const ssize_t n = ::read(fd.Get(), data.data() + total, data.size() - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, std::strerror(errno));
      return ReadStatus::Unreadable;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  if (total > maxBytes) {
    SetError(error, tooLarge);
    return ReadStatus::TooLarge;
  }
  data.resize(total);
  contents = std::move(data);
  return ReadStatus::Read;
}

namespace {

// size bytes from offset of the open regular file fd, whose size is now fileSize.
bool ReadRangeOf(int fd, uint64_t fileSize, uint64_t offset, size_t size, std::vector<uint8_t>& bytes,
                 std::string* error) {
  bytes.clear();
  const std::string tooShort = "it ends before byte " + std::to_string(offset + size);
  if (offset > fileSize || size > fileSize - offset) {
    SetError(error, tooShort);
    return false;
  }
  std::vector<uint8_t> data(size);
  size_t total = 0;
  while (total < size) {
    // The file may shrink while it is read: a read that comes back empty ends it.
    const ssize_t n = ::pread(fd, data.data() + total, size - total, static_cast<off_t>(offset + total));
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, std::strerror(errno));
      return false;
    }
    if (n == 0) {
      SetError(error, tooShort);
      return false;
    }
    total += static_cast<size_t>(n);
  }
  bytes = std::move(data);
  return true;
}

}  // namespace

bool ReadFileRange(const std::string& path, uint64_t offset, size_t size, std::vector<uint8_t>& bytes,
                   std::string* error) {
  bytes.clear();
  FileDescriptor fd;
  struct stat st {};
  if (OpenRegularFile(path, fd, st, error) != ReadStatus::Read) return false;
  return ReadRangeOf(fd.Get(), static_cast<uint64_t>(st.st_size), offset, size, bytes, error);
}

std::shared_ptr<const OpenedFile> OpenedFile::Open(const std::string& path, std::string* error) {
  FileDescriptor fd;
  struct stat st {};
  if (OpenRegularFile(path, fd, st, error) != ReadStatus::Read) return nullptr;
  const int held = fd.Get();
  std::shared_ptr<const OpenedFile> file(new OpenedFile(held, path, static_cast<uint64_t>(st.st_size)));
  fd.Release();
  return file;
}

OpenedFile::~OpenedFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool OpenedFile::ReadRange(uint64_t offset, size_t size, std::vector<uint8_t>& bytes,
                           std::string* error) const {
  // The size as it is now: a file cut short in place must not be read past its end.
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    bytes.clear();
    SetError(error, std::strerror(errno));
    return false;
  }
  return ReadRangeOf(fd_, static_cast<uint64_t>(st.st_size), offset, size, bytes, error);
}

namespace {

// Links followed at most, as the system does: a loop of links ends here.
constexpr int kMaxLinkDepth = 40;

// Where a save to path must go: path itself, or, when path is a symbolic link (a player keeping the
// file in a dotfiles folder), the file the links end at, so that the link stays and the file it
// names is the one replaced. False, with error set, for a link that leads nowhere: the save must not
// replace the player's link with a plain file.
bool SaveTarget(const std::string& path, std::filesystem::path& target, std::string& error) {
  namespace fs = std::filesystem;
  target = path;
  for (int depth = 0;; ++depth) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (!fs::is_symlink(status)) return true;
    if (depth == kMaxLinkDepth) {
      error = path + " is a symbolic link in a loop";
      return false;
    }
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
    const fs::path resolved = next.is_absolute() ? next : target.parent_path() / next;
    const fs::file_status further = fs::symlink_status(resolved, ec);
    if (further.type() == fs::file_type::not_found) {
      error = path + " is a symbolic link to " + resolved.string() + ", which does not exist";
      return false;
    }
    target = resolved;
  }
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error) {
  std::filesystem::path target;
  if (!SaveTarget(path, target, error)) return false;
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  const std::string name = target.filename().string();
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) {
    error = std::strerror(errno);
    return false;
  }
  // A fresh name created exclusively: an existing name, link or not, makes the open fail instead of
  // being followed or truncated.
  std::string temporary;
  int created = -1;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && created < 0; ++attempt) {
    temporary = name + ".tmp-" + RandomSuffix();
    created = ::openat(dir.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       kNewFileMode);
    if (created < 0 && errno != EEXIST) break;
  }
  if (created < 0) {
    error = std::strerror(errno);
    return false;
  }
  FileDescriptor file(created);
  bool ok = WriteAll(file.Get(), contents) && ::fsync(file.Get()) == 0;
  int code = ok ? 0 : errno;
  if (file.Close() != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && ::renameat(dir.Get(), temporary.c_str(), dir.Get(), name.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    error = std::strerror(code);
    ::unlinkat(dir.Get(), temporary.c_str(), 0);
    return false;
  }
  // The rename itself lives in the folder: flush it too, or a power cut may bring the old file back.
  // Some filesystems cannot flush a folder (EINVAL); there the rename is as safe as it gets.
  if (::fsync(dir.Get()) != 0 && errno != EINVAL) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

std::string KeepDamagedFile(const std::string& path, std::string& error) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  const std::string stem = path + ".damaged-" + stamp;
  for (int n = 1; n <= kKeptNameAttempts; ++n) {
    const std::string kept = n == 1 ? stem : stem + "-" + std::to_string(n);
    if (RenameNoReplace(path.c_str(), kept.c_str()) == 0) return kept;
    if (errno != EEXIST) {
      error = std::strerror(errno);
      return {};
    }
  }
  error = std::strerror(EEXIST);
  return {};
}

}  // namespace platform
