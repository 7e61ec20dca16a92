#pragma once
// Picture files in memory: PNG and BMP in, PNG out.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace platform {

// Decodes a PNG or BMP file held in memory. False (with a reason) when it is not a picture.
bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);
bool LoadImageFile(const std::string& path, Image& out, std::string* error = nullptr);
// Writes a PNG file (alpha kept).
bool SavePng(const Image& image, const std::string& path, std::string* error = nullptr);

}  // namespace platform
