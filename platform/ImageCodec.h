#pragma once
// Picture files in memory: PNG and BMP in, PNG out.

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Decodes a PNG or BMP file held in memory. False (with a reason) when it is not a picture.
bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);
// The same checks as DecodeImage, giving only the size: a PNG file is decoded without holding its
// picture.
bool CheckImage(const uint8_t* data, size_t size, int& width, int& height, std::string* error = nullptr);
bool LoadImageFile(const std::string& path, Image& out, std::string* error = nullptr);
// Writes a PNG file (alpha kept).
bool SavePng(const Image& image, const std::string& path, std::string* error = nullptr);

}  // namespace platform
