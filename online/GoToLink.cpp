#include "online/GoToLink.h"

#include <filesystem>
#include <system_error>

#include "engine/Application.h"
#include "platform/Shell.h"

namespace online {

namespace fs = std::filesystem;

namespace {

// Whether path lies below folder, both absolute and without links, "." or "..".
bool Inside(const fs::path& folder, const fs::path& path) {
  auto f = folder.begin();
  auto p = path.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (p == path.end() || *f != *p) return false;
  }
  return p != path.end();
}

}  // namespace

bool OpenLink(const std::string& fileName) {
  if (fileName.empty()) return false;
  // The name must stay inside the game folder as written: no absolute paths, no "..".
  const fs::path name = fs::path(fileName).lexically_normal();
  if (name.empty() || name.is_absolute() || name.has_root_name()) return false;
  for (const fs::path& part : name) {
    if (part == "..") return false;
  }
  std::error_code ec;
  const fs::path folder = fs::canonical(fs::current_path(ec), ec);
  if (ec) return false;
  // And so must the file it really is: links, anywhere on the way, are followed to their end, which
  // must be a file inside the game folder and not the game itself.
  const fs::path target = fs::canonical(folder / name, ec);
  if (ec || !fs::is_regular_file(target, ec) || !Inside(folder, target)) return false;
  if (platform::IsOwnExecutable(target.string())) return false;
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
