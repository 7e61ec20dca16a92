#pragma once
// The text manifest that oiltool extracts and packs: one image per line, tab-separated fields
//   name  file  tile-width  tile-height  transparent  transparent-colour  filepath  picture-class
// An empty field leaves the property out. Lines starting with '#' and blank lines are ignored.
// Text is UTF-8; names and paths are stored in the game's code page inside the archive. In text
// fields a backslash starts an escape: \\ \t \n \r, or \xHH for one raw byte as it is in the archive.

#include "engine/ImageArchive.h"

#include <string>
#include <vector>

namespace oiltool {

struct ManifestEntry {
  // Every property but the picture bytes: item.pictureClass holds the picture-class field only.
  archive::ArchiveItem item;
  // The picture file, relative to the picture folder; empty when the item has no picture bytes.
  std::string file;
};

inline constexpr const char* kManifestFileName = "manifest.txt";

// Game text (code page 1251 bytes) as a manifest field.
std::string EscapeGameText(const std::string& cp1251);
// A manifest field back to game text; false when it holds a character the code page lacks or a
// broken escape.
bool UnescapeGameText(const std::string& field, std::string& cp1251);

// A file name (UTF-8) as a manifest field, and back.
std::string EscapeFileName(const std::string& utf8);
bool UnescapeFileName(const std::string& field, std::string& utf8);

std::string FormatManifest(const std::vector<ManifestEntry>& entries);
// False with a message naming the line when the manifest is malformed.
bool ParseManifest(const std::string& text, std::vector<ManifestEntry>& entries, std::string& error);

// A colour as the manifest writes it: its name when it has one, else 0x00BBGGRR in hex.
std::string FormatColor(const archive::ArchiveItem& item);

}  // namespace oiltool
