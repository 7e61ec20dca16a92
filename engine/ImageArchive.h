#pragma once
// The image archive (.oil): a component-resource stream of one image collection. This module reads
// and writes the file format only; TImageListCollection turns the records into image items.
//
// How the collection applies a result: LoadFromStream removes all its items, then appends
// ReadResult::items in order, whether or not ok is set (items read before a fault stay). A
// non-empty "List" in the stream replaces what was read before it; the reader has already done
// that, so items holds exactly what the collection ends up with.

#include <cstdint>
#include <string>
#include <vector>

namespace archive {

// Picture classes the game can show; any other class name leaves the item without a picture.
inline constexpr const char* kBitmapClass = "TBitmap";
inline constexpr const char* kPngClass = "TPNGObject";

// One collection entry as it is stored in the file.
struct ArchiveItem {
  std::string name;
  // "TPNGObject" (pictureData is a PNG file), "TBitmap" (a BMP file, or nothing for an empty
  // bitmap), any other class name (pictureData holds its bytes unread so that tools can write them
  // back; the game leaves such a picture empty), or empty when the entry has no "Picture.Data".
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

  bool operator==(const ArchiveItem&) const = default;
};

// Where an item's picture bytes (ArchiveItem::pictureData) lie in the data read; size 0 when the item
// has none.
struct PictureSpan {
  size_t offset = 0;
  size_t size = 0;
};

struct ReadResult {
  // Every item read before an error, too. An entry that fails part-way is kept with the
  // properties read before the fault: the collection gains an item as soon as its entry begins.
  std::vector<ArchiveItem> items;
  // One per item, in the same order.
  std::vector<PictureSpan> pictures;
  bool ok = false;
  std::string error;  // what was wrong, for tools and tests (the game shows its own message)
};

// Whether the reader copies each picture's bytes into its item or only says where they lie.
enum class PictureBytes {
  Copied,
  Located,  // pictureData stays empty; ReadResult::pictures point into the data read
};

// Parses a whole archive held in memory. Never reads outside data; any malformed input gives
// ok = false with the items read so far.
ReadResult ReadArchive(const uint8_t* data, size_t size, PictureBytes pictureBytes = PictureBytes::Copied);

// Writes an archive in the layout the reader accepts: smallest integer tag that fits, string tag 6
// (12 above 255 characters), empty strings and absent properties left out. Strings are written as
// they are (code page 1251 bytes). A picture whose class name is longer than 255 bytes cannot be
// stored and is left out.
std::vector<uint8_t> WriteArchive(const std::vector<ArchiveItem>& items);

// Colour constants of the component library by name ("clFuchsia" -> 0x00FF00FF); false if unknown.
// Letter case is ignored, as it is for every identifier in the stream.
bool ColorFromIdent(const std::string& ident, int32_t& value);

}  // namespace archive
