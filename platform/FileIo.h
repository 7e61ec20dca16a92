#pragma once
// Whole-file and positioned reads, and crash-safe writes.

#include <cstddef>
#include <cstdint>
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

// Writes contents to a new temporary file in the same folder, flushes it to the disk, renames it
// over path and flushes the folder, so a crash or a full disk never leaves a damaged or empty file:
// either the old file or the new one is there. The temporary file gets a fresh name and is created
// only if nothing has that name, so nothing planted there (a link, a file, a pipe) is ever opened.
// On failure the old file stays, the temporary file is removed and error says why. The file is the
// player's own: readable and writable only by them (mode 0600).
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error);

// Moves a file aside as "<path>.damaged-<YYYY-MM-DD-HHMMSS>" (with "-2", "-3"... when that is taken)
// without ever replacing anything. Returns the new name, or empty with error set.
std::string KeepDamagedFile(const std::string& path, std::string& error);

}  // namespace platform
