#pragma once

#include <string>

namespace platform {

// Starts the desktop's opener (xdg-open) for one file or link, without a shell: the name is a single
// argument, so nothing in it is interpreted. Returns false when the opener could not be started
// (it is not installed).
bool LaunchOpener(const std::string& file);
// An opener started earlier that has ended in failure (it found no program for the file, or the
// program failed): true and the file it was asked to open. Never waits; openers still running are
// looked at again on the next call.
bool PollFailedOpener(std::string& file);

// True when path names the running program's own executable file (by any name or link, hard links
// included). False when path does not exist.
bool IsOwnExecutable(const std::string& path);

}  // namespace platform
