#pragma once
// The image archive (.oil): a component-resource stream of one image collection. This module reads
// and writes the file format only; TImageListCollection turns the records into image items.

#include <cstdint>
#include <string>
#include <vector>

namespace archive {

// One collection entry as it is stored in the file.
struct ArchiveItem {
  std::string name;
  // "TPNGObject" (pictureData is a PNG file), "TBitmap" (a BMP file), any other class name (kept,
  // picture left empty by the game), or empty when the entry has no "Picture.Data" property.
  std::string pictureClass;
  std::vector<uint8_t> pictureData;
  bool hasTileWidth = false;
  bool hasTileHeight = false;
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  bool hasTransparentColor = false;
  // 0x00BBGGRR, or a system colour (0x80000000 and up, or negative as signed).
  int32_t transparentColor = 0;
  // When the file named the colour ("clFuchsia"), the name, so that writing it back is exact.
  std::string transparentColorName;
  bool hasTransparent = false;
  bool transparent = false;
  std::string filepath;
};

struct ReadResult {
  std::vector<ArchiveItem> items;  // every item read before an error, too
  bool ok = false;
  std::string error;  // what was wrong, for tools and tests (the game shows its own message)
};

// Parses a whole archive held in memory. Never reads outside data; any malformed input gives
// ok = false with the items read so far.
ReadResult ReadArchive(const uint8_t* data, size_t size);

// Writes an archive in the layout the reader accepts: smallest integer tag that fits, string tag 6
// (12 above 255 characters), empty strings left out.
std::vector<uint8_t> WriteArchive(const std::vector<ArchiveItem>& items);

// Colour constants of the component library by name ("clFuchsia" -> 0x00FF00FF); false if unknown.
bool ColorFromIdent(const std::string& ident, int32_t& value);

}  // namespace archive
