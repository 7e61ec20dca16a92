#pragma once
// Whole-file reads and crash-safe writes.

#include <string>

namespace platform {

// Reads a whole file; false when it does not exist or cannot be read.
bool ReadWholeFile(const std::string& path, std::string& contents);

// Writes contents to a temporary file in the same folder, flushes it to the disk and renames it over
// path, so a crash or a full disk never leaves a damaged or empty file: either the old file or the
// new one is there. On failure the old file stays, the temporary file is removed and error says why.
// The file is the player's own: readable and writable only by them (mode 0600).
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error);

}  // namespace platform
