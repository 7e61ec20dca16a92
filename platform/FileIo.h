#pragma once
// Whole-file and positioned reads, and crash-safe writes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Reads a whole file; false when it does not exist or cannot be read.
bool ReadWholeFile(const std::string& path, std::string& contents);

enum class ReadStatus {
  Read,        // contents hold the whole file
  Missing,     // there is no file of that name (a dangling link counts as none)
  Unreadable,  // something is there but cannot be read as a file: a folder, a pipe, an I/O error
  TooLarge,    // more than maxBytes: refused without reading it all
};

// Reads a whole regular file of at most maxBytes. Never blocks on a pipe or device and never holds
// more than maxBytes + 1 bytes, whatever is planted under the name. On anything but Read, contents
// are left empty and error (when given) says why.
ReadStatus ReadFileBounded(const std::string& path, size_t maxBytes, std::string& contents,
                           std::string* error = nullptr);

// Reads size bytes from offset of a regular file, never blocking on a pipe or device. False, with
// bytes left empty and error (when given) saying why, when the file is missing or unreadable or ends
// before them.
bool ReadFileRange(const std::string& path, uint64_t offset, size_t size, std::vector<uint8_t>& bytes,
                   std::string* error = nullptr);

// A regular file opened for reading (never blocking on a pipe or device) and kept open until the
// last holder lets go. Reads go to the file that was opened: one replaced under its name meanwhile
// (a package upgrade renames the new file into place) or removed keeps its old bytes for this
// holder; one cut short or overwritten in place is seen as it now is.
class OpenedFile {
 public:
  // Null, with error (when given) saying why, when path is not a readable regular file.
  static std::shared_ptr<const OpenedFile> Open(const std::string& path, std::string* error = nullptr);
  ~OpenedFile();
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  const std::string& Path() const { return path_; }
  // The size when it was opened.
  uint64_t Size() const { return size_; }
  // As ReadFileRange, from this open file.
  bool ReadRange(uint64_t offset, size_t size, std::vector<uint8_t>& bytes,
                 std::string* error = nullptr) const;

 private:
  OpenedFile(int fd, std::string path, uint64_t size) : fd_(fd), path_(std::move(path)), size_(size) {}
  int fd_;
  std::string path_;
  uint64_t size_;
};

// Writes contents to a new temporary file in the same folder, flushes it to the disk, renames it
// over path and flushes the folder, so a crash or a full disk never leaves a damaged or empty file:
// either the old file or the new one is there. The temporary file gets a fresh name and is created
// only if nothing has that name, so nothing planted there (a link, a file, a pipe) is ever opened.
// On failure the old file stays, the temporary file is removed and error says why. The file is the
// player's own: readable and writable only by them (mode 0600). When path is a symbolic link, the
// file it leads to is written that way, in that file's own folder, and the link stays; a link that
// leads nowhere is refused (error says so) and left as it is.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error);

// Moves a file aside as "<path>.damaged-<YYYY-MM-DD-HHMMSS>" (with "-2", "-3"... when that is taken)
// without ever replacing anything. Returns the new name, or empty with error set.
std::string KeepDamagedFile(const std::string& path, std::string& error);

}  // namespace platform
