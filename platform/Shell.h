#pragma once

#include <string>

namespace platform {

// Starts the desktop's opener (xdg-open) for one file or link, without a shell: the name is a single
// argument, so nothing in it is interpreted. Returns false when the opener could not be started.
bool LaunchOpener(const std::string& file);

}  // namespace platform
