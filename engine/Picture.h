#pragma once
// The source picture of an image-list item: the decoded pixels and the class it was stored as
// ("TBitmap" for BMP files, "TPNGObject" for PNG files). An empty picture has no graphic.
// A picture decoded from a file's bytes can drop its pixels while they are not needed (they are
// several times larger) and decode them again: from the bytes it keeps, or, for a picture read from
// an archive file, from the file itself (it keeps only where the bytes are and their checksum).

#include "platform/FileIo.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TPicture {
 public:
  static constexpr const char* kBitmapClass = "TBitmap";
  static constexpr const char* kPngClass = "TPNGObject";

  // A picture, whether its pixels are held now or only its bytes (HasPixels).
  bool HasGraphic() const { return HasPixels() || Reloadable(); }
  bool HasPixels() const { return !image_.Empty(); }
  // Size of the picture, also while its pixels are dropped.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Pixels as 0xAARRGGBB, rows top to bottom (empty while dropped).
  const platform::Image& Graphic() const { return image_; }
  // The same pixels, to change in place (their count stays Width() * Height()).
  std::vector<uint32_t>& Pixels() { return image_.pixels; }
  // "TBitmap", "TPNGObject", or empty when there is no graphic.
  const std::string& ClassName() const { return className_; }

  // Decodes a BMP or PNG file held in memory. False, with the picture left empty, when the bytes
  // are not a picture.
  bool LoadFromData(const uint8_t* data, size_t size);
  // Checks a BMP or PNG file held in memory as LoadFromData does but keeps only its bytes and size:
  // the pixels are decoded when first asked for (RestorePixels).
  bool LoadEncoded(const uint8_t* data, size_t size);
  // Checks the bytes that lie at offset in the open file (data holds them, read just now) as
  // LoadEncoded does, but keeps only where they are and their checksum: they are read from that
  // open file again when the pixels are (so a file replaced under its name cannot reach them).
  bool LoadEncodedAt(std::shared_ptr<const platform::OpenedFile> file, uint64_t offset, const uint8_t* data,
                     size_t size);
  // Reads a picture file (a regular file of at most kMaxPictureFileBytes) and checks it as
  // LoadEncoded does. False, with the picture left empty, when that fails.
  static constexpr size_t kMaxPictureFileBytes = size_t{16} << 20;
  bool LoadFromFile(const std::string& path);
  // Takes pixels made in memory (they count as a bitmap).
  void SetGraphic(platform::Image image);
  void Clear();

  // Whether the pixels can be decoded again from the bytes they came from.
  bool Reloadable() const { return !encoded_.empty() || source_.file != nullptr; }
  // Bytes held in memory to decode the pixels again (none for a picture that reads them from its file).
  size_t KeptBytes() const { return encoded_.size(); }
  // Frees the pixels of a reloadable picture (size and class stay); false for one made in memory.
  bool DropPixels();
  // Decodes the bytes again when the pixels were dropped. False when there are none to decode, they
  // no longer decode to a picture of the same size, or the file cannot give them back unchanged (it
  // is gone, shorter or changed): then fileError, when given, says which file and why.
  bool RestorePixels(std::string* fileError = nullptr);

 private:
  // Where the bytes of a picture read from a file lie in it.
  struct TFileSource {
    std::shared_ptr<const platform::OpenedFile> file;
    uint64_t offset = 0;
    size_t size = 0;
    uint64_t checksum = 0;
  };

  bool CheckEncoded(const uint8_t* data, size_t size);

  platform::Image image_;
  std::string className_;
  std::vector<uint8_t> encoded_;
  TFileSource source_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace engine
