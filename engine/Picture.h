#pragma once
// The source picture of an image-list item: the decoded pixels and the class it was stored as
// ("TBitmap" for BMP files, "TPNGObject" for PNG files). An empty picture has no graphic.
// A picture decoded from a file's bytes keeps those bytes, so its pixels can be dropped while they
// are not needed (they are several times larger) and decoded again.

#include "platform/Types.h"

#include <cstdint>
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
  // Reads a picture file and checks it as LoadEncoded does. False, with the picture left empty, when
  // that fails.
  bool LoadFromFile(const std::string& path);
  // Takes pixels made in memory (they count as a bitmap).
  void SetGraphic(platform::Image image);
  void Clear();

  // Whether the pixels can be decoded again from the bytes they came from.
  bool Reloadable() const { return !encoded_.empty(); }
  // Frees the pixels of a reloadable picture (size and class stay); false for one made in memory.
  bool DropPixels();
  // Decodes the kept bytes again when the pixels were dropped. False when there are none to decode
  // or they no longer decode to a picture of the same size.
  bool RestorePixels();

 private:
  platform::Image image_;
  std::string className_;
  std::vector<uint8_t> encoded_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace engine
