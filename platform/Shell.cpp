#include "platform/Shell.h"

#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <vector>

extern char** environ;

namespace platform {

namespace {

struct TOpener {
  pid_t pid;
  std::string file;
};

std::mutex g_mutex;
std::vector<TOpener> g_running;  // guarded by g_mutex

}  // namespace

bool LaunchOpener(const std::string& file) {
  if (file.empty()) return false;
  std::string program = "xdg-open";
  std::string argument = file;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  std::lock_guard lock(g_mutex);
  g_running.push_back({pid, file});
  return true;
}

bool PollFailedOpener(std::string& file) {
  std::lock_guard lock(g_mutex);
  // Only our own children are collected, so they leave no zombies behind.
  for (auto it = g_running.begin(); it != g_running.end();) {
    int status = 0;
    const pid_t done = waitpid(it->pid, &status, WNOHANG);
    if (done == 0) {
      ++it;
      continue;
    }
    const bool failed = done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    std::string name = std::move(it->file);
    it = g_running.erase(it);
    if (failed) {
      file = std::move(name);
      return true;
    }
  }
  return false;
}

bool IsOwnExecutable(const std::string& path) {
  // The kernel's link to the running program; equivalent() compares device and inode.
  std::error_code ec;
  return std::filesystem::equivalent(path, "/proc/self/exe", ec) && !ec;
}

}  // namespace platform
