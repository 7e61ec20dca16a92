#include "online/GoToLink.h"

#include <filesystem>
#include <system_error>

#include "engine/Application.h"

namespace online {

namespace fs = std::filesystem;

bool OpenLink(const std::string& fileName) {
  if (fileName.empty()) return false;
  std::error_code ec;
  const fs::path folder = fs::canonical(fs::current_path(ec), ec);
  if (ec) return false;
  // canonical resolves "..", symbolic links and all, so what is checked is what gets opened.
  const fs::path target = fs::canonical(folder / fs::path(fileName), ec);
  if (ec || !fs::is_regular_file(target, ec)) return false;
  const fs::path inside = target.lexically_relative(folder);
  if (inside.empty() || *inside.begin() == "..") return false;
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
