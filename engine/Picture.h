#pragma once
// The source picture of an image-list item: the decoded pixels and the class it was stored as
// ("TBitmap" for BMP files, "TPNGObject" for PNG files). An empty picture has no graphic.

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TPicture {
 public:
  static constexpr const char* kBitmapClass = "TBitmap";
  static constexpr const char* kPngClass = "TPNGObject";

  bool HasGraphic() const { return !image_.Empty(); }
  int32_t Width() const { return image_.width; }
  int32_t Height() const { return image_.height; }
  // Pixels as 0xAARRGGBB, rows top to bottom.
  const platform::Image& Graphic() const { return image_; }
  // The same pixels, to change in place (their count stays Width() * Height()).
  std::vector<uint32_t>& Pixels() { return image_.pixels; }
  // "TBitmap", "TPNGObject", or empty when there is no graphic.
  const std::string& ClassName() const { return className_; }

  // Decodes a BMP or PNG file held in memory. False, with the picture left empty, when the bytes
  // are not a picture.
  bool LoadFromData(const uint8_t* data, size_t size);
  // Reads and decodes a picture file. False, with the picture left empty, when that fails.
  bool LoadFromFile(const std::string& path);
  // Takes pixels made in memory (they count as a bitmap).
  void SetGraphic(platform::Image image);
  void Clear();

 private:
  platform::Image image_;
  std::string className_;
};

}  // namespace engine
