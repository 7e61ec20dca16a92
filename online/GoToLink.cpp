#include "online/GoToLink.h"

#include <filesystem>
#include <system_error>

#include "engine/Application.h"

namespace online {

namespace fs = std::filesystem;

bool OpenLink(const std::string& fileName) {
  if (fileName.empty()) return false;
  // The name must stay inside the game folder as written: no absolute paths, no "..". Links placed
  // in the game folder by whoever installed it are followed like any file.
  const fs::path name = fs::path(fileName).lexically_normal();
  if (name.empty() || name.is_absolute() || name.has_root_name()) return false;
  for (const fs::path& part : name) {
    if (part == "..") return false;
  }
  std::error_code ec;
  const fs::path folder = fs::current_path(ec);
  if (ec) return false;
  const fs::path target = folder / name;
  if (!fs::is_regular_file(target, ec)) return false;
  return OpenWithShell(target.string());
}

bool OpenPlayLink() { return OpenLink(kPlayLinkFile); }

bool OpenWithShell(const std::string& text) {
  if (text.empty() || text[0] == '-') return false;
  if (engine::Application == nullptr) return false;
  engine::Application->Backend().OpenWithShell(text);
  return true;
}

}  // namespace online
