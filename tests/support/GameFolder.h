#pragma once
// A private copy of the game folder for one test: a fresh temporary folder whose Data and Sounds
// link to the built ones and whose wdata is a copy, made the working directory while the object
// lives. Tests that let
// the game write its settings files use it, so they never touch build/game or each other.

#include <filesystem>
#include <string>

namespace test_support {

class ScopedGameFolder {
 public:
  ScopedGameFolder();
  ~ScopedGameFolder();
  ScopedGameFolder(const ScopedGameFolder&) = delete;
  ScopedGameFolder& operator=(const ScopedGameFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The whole file, or empty when it does not exist.
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace test_support
