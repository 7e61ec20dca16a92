#include "platform/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <system_error>

extern char** environ;

namespace platform {

bool LaunchOpener(const std::string& file) {
  // Collect openers started earlier so they leave no zombies behind.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  if (file.empty()) return false;
  std::string program = "xdg-open";
  std::string argument = file;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  return posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0;
}

bool IsOwnExecutable(const std::string& path) {
  // The kernel's link to the running program; equivalent() compares device and inode.
  std::error_code ec;
  return std::filesystem::equivalent(path, "/proc/self/exe", ec) && !ec;
}

}  // namespace platform
