#include "online/GoToLink.h"

#include "engine/Application.h"

#include <filesystem>
#include <system_error>

namespace online {

namespace fs = std::filesystem;

namespace {

constexpr char kMessageCaption[] = "Kartova";

// The full path of a link file inside the game folder, or empty when the name may not be opened.
fs::path LinkPath(const std::string& fileName) {
  if (fileName.empty()) return {};
  // The name must stay inside the game folder as written: no absolute paths, no "..". Links placed
  // in the game folder by whoever installed it are followed like any file.
  const fs::path name = fs::path(fileName).lexically_normal();
  if (name.empty() || name.is_absolute() || name.has_root_name()) return {};
  for (const fs::path& part : name) {
    if (part == "..") return {};
  }
  std::error_code ec;
  const fs::path folder = fs::current_path(ec);
  if (ec) return {};
  const fs::path target = folder / name;
  if (!fs::is_regular_file(target, ec)) return {};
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
