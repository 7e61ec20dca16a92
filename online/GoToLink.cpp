#include "online/GoToLink.h"

#include "engine/Application.h"
#include "platform/Shell.h"

#include <filesystem>
#include <system_error>

namespace online {

namespace fs = std::filesystem;

namespace {

constexpr char kMessageCaption[] = "Kartova";

// Whether path lies below folder, both absolute and without links, "." or "..".
bool Inside(const fs::path& folder, const fs::path& path) {
  auto f = folder.begin();
  auto p = path.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (p == path.end() || *f != *p) return false;
  }
  return p != path.end();
}

// The real path of a link file inside the game folder, or empty when the name may not be opened.
fs::path LinkPath(const std::string& fileName) {
  if (fileName.empty()) return {};
  // The name must stay inside the game folder as written: no absolute paths, no "..".
  const fs::path name = fs::path(fileName).lexically_normal();
  if (name.empty() || name.is_absolute() || name.has_root_name()) return {};
  for (const fs::path& part : name) {
    if (part == "..") return {};
  }
  std::error_code ec;
  const fs::path folder = fs::canonical(fs::current_path(ec), ec);
  if (ec) return {};
  // And so must the file it really is: links, anywhere on the way, are followed to their end, which
  // must be a file inside the game folder and not the game itself.
  const fs::path target = fs::canonical(folder / name, ec);
  if (ec || !fs::is_regular_file(target, ec) || !Inside(folder, target)) return {};
  if (platform::IsOwnExecutable(target.string())) return {};
  return target;
}

std::string Caption() {
  if (engine::Application != nullptr && !engine::Application->Title.empty())
    return engine::Application->Title;
  return kMessageCaption;
}

// The name the player knows: the file's own name rather than the whole path.
std::string ShownName(const std::string& text) {
  const fs::path path(text);
  return path.has_filename() && path.is_absolute() ? path.filename().string() : text;
}

}  // namespace

bool LinkAvailable(const std::string& fileName) {
  return !LinkPath(fileName).empty();
}

bool OpenLink(const std::string& fileName) {
  const fs::path target = LinkPath(fileName);
  if (target.empty()) return false;
  return OpenWithShell(target.string());
}

bool OpenPlayLink() {
  return OpenLink(kPlayLinkFile);
}

bool OpenWithShell(const std::string& text) {
  if (text.empty() || text[0] == '-') return false;
  if (engine::Application == nullptr) return false;
  if (!engine::Application->Backend().OpenWithShell(text)) {
    engine::ShowMessage("Could not open " + ShownName(text) +
                            ": the desktop's opener (xdg-open) is not installed on this computer.",
                        Caption(), platform::MessageBoxKind::Ok);
    return false;
  }
  return true;
}

void ReportFailedOpeners() {
  if (engine::Application == nullptr) return;
  std::string file;
  while (engine::Application->Backend().PollFailedOpener(file)) {
    engine::ShowMessage("Could not open " + ShownName(file) + ": the desktop has no program that opens it.",
                        Caption(), platform::MessageBoxKind::Ok);
  }
}

}  // namespace online
