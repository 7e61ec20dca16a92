#pragma once
// Textures of rendered strings, kept so that a string drawn every frame is rasterised once. Each
// texture is white with the glyph coverage in alpha: one texture serves every colour, the quad's
// vertex colour tints it. Least recently used strings are dropped (and their textures destroyed)
// once either bound is passed.

#include "platform/Renderer.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {
class Font;
}

namespace engine {

class TTextTextureCache {
 public:
  static constexpr size_t kDefaultMaxEntries = 256;
  static constexpr size_t kDefaultMaxBytes = 4u << 20;  // texel bytes, four per texel

  struct TEntry {
    platform::TextureId texture = 0;
    int32_t width = 0;
    int32_t height = 0;
  };

  explicit TTextTextureCache(size_t maxEntries = kDefaultMaxEntries, size_t maxBytes = kDefaultMaxBytes);
  ~TTextTextureCache();
  TTextTextureCache(const TTextTextureCache&) = delete;
  TTextTextureCache& operator=(const TTextTextureCache&) = delete;

  // The texture of utf8 in font on device, rendered on first use. Null for empty text or when
  // rendering or the upload failed. The entry stays valid until the next Find or Clear. Textures
  // made on another device before are dropped first.
  const TEntry* Find(platform::Renderer& device, const platform::Font& font, std::string_view utf8);
  // The entry of utf8 in font when it is held, without rendering or touching the order.
  const TEntry* Peek(const platform::Font& font, std::string_view utf8) const;
  // Destroys every texture (device release).
  void Clear();

  size_t Count() const { return entries_.size(); }
  size_t Bytes() const { return bytes_; }
  size_t MaxEntries() const { return maxEntries_; }
  size_t MaxBytes() const { return maxBytes_; }
  // Strings rasterised so far (hits do not count).
  uint64_t Renders() const { return renders_; }

 private:
  struct TItem {
    std::string key;
    TEntry entry;
    size_t bytes = 0;
  };
  void EvictFor(size_t incomingBytes);

  size_t maxEntries_;
  size_t maxBytes_;
  platform::Renderer* device_ = nullptr;
  std::list<TItem> entries_;  // most recently used first
  std::unordered_map<std::string, std::list<TItem>::iterator> index_;
  size_t bytes_ = 0;
  uint64_t renders_ = 0;
  mutable std::string keyScratch_;
};

}  // namespace engine
