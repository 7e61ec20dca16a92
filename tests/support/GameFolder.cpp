/*
 * Sets up a throwaway game folder, moves the process into it, and on destruction moves back and
 * deletes it. The working directory belongs to the whole process, so objects that overlap must be
 * destroyed in reverse order of creation.
 */
#include "tests/support/GameFolder.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace test_support {

namespace {
std::atomic<int> g_folders{0};
}

ScopedGameFolder::ScopedGameFolder() : previous_(std::filesystem::current_path()) {
  const std::filesystem::path built = KARTOVA_GAME_DIR;
  path_ = std::filesystem::temp_directory_path() /
          ("kartova_game_" + std::to_string(::getpid()) + "_" + std::to_string(g_folders++));
  // Process ids get reused, so a folder of this name may be left from an earlier run.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  for (const char* sub : {"Data", "Sounds"}) {
    if (std::filesystem::exists(built / sub))
      std::filesystem::create_directory_symlink(built / sub, path_ / sub);
  }
  // A copy, not a link: the exit screen opens its files only where they really lie in the folder.
  if (std::filesystem::exists(built / "wdata")) {
    std::filesystem::copy(built / "wdata", path_ / "wdata", std::filesystem::copy_options::recursive);
  }
  std::filesystem::current_path(path_);
}

ScopedGameFolder::~ScopedGameFolder() {
  std::error_code ignored;
  // Leave the folder before deleting it; the error-code overloads keep the destructor from
  // throwing.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ScopedGameFolder::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace test_support
