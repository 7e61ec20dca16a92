#pragma once
// Little-endian byte sink shared by the WAV and XM encoders.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace sounds {

class TByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v & 0xFFFF));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Text(std::string_view text) {
    for (char c : text) U8(static_cast<uint8_t>(c));
  }
  // Writes text into a fixed-width field, cut or padded with fill bytes.
  void FixedText(std::string_view text, size_t width, uint8_t fill = 0) {
    for (size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : fill);
  }
  void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
  void Append(const std::vector<uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
  size_t Size() const { return bytes_.size(); }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace sounds
