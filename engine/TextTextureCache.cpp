/*
 * Keeps rendered strings as textures in a list ordered by last use, with a hash map from key to
 * list node. A hit moves to the front; a miss is rendered, room is made from the back, and the
 * uploaded texture is entered in list, map and byte total, which must change together. The
 * textures belong to the one device in device_, so a lookup for another device empties the cache
 * first.
 */
#include "engine/TextTextureCache.h"

#include "platform/Font.h"

#include <algorithm>

namespace engine {

namespace {
constexpr size_t kBytesPerTexel = 4;

// Fonts are told apart by what they were opened for; the text follows after a separator that the
// request part never contains.
void MakeKey(std::string& key, const platform::Font& font, std::string_view utf8) {
  const platform::FontRequest& r = font.Request();
  // For family Sans, size 12, style 0 and antialiasing, the key is Sans, a NUL, 12Aa, a NUL and
  // then the text.
  key.assign(r.family);
  key.push_back('\0');
  key += std::to_string(r.pixelSize);
  key.push_back(static_cast<char>('A' + r.style));
  key.push_back(r.antialiased ? 'a' : 'm');
  key.push_back('\0');
  key.append(utf8);
}
}  // namespace

TTextTextureCache::TTextTextureCache(size_t maxEntries, size_t maxBytes)
    : maxEntries_(std::max<size_t>(maxEntries, 1)), maxBytes_(maxBytes) {}

TTextTextureCache::~TTextTextureCache() {
  Clear();
}

void TTextTextureCache::Clear() {
  // The device is held by plain pointer, so it must still exist when this runs, also from the
  // destructor.
  if (device_ != nullptr) {
    for (const TItem& item : entries_) device_->DestroyTexture(item.entry.texture);
  }
  entries_.clear();
  index_.clear();
  bytes_ = 0;
  device_ = nullptr;
}

void TTextTextureCache::EvictFor(size_t incomingBytes) {
  // The 1 stands for the entry about to be added: with 256 held and a limit of 256, one goes. The
  // loop also ends on an empty list, so a string larger than maxBytes_ is still kept, alone.
  while (!entries_.empty() && (entries_.size() + 1 > maxEntries_ || bytes_ + incomingBytes > maxBytes_)) {
    const TItem& last = entries_.back();
    device_->DestroyTexture(last.entry.texture);
    bytes_ -= last.bytes;
    // The key lives in the list node, so the map entry has to go before the node does.
    index_.erase(last.key);
    entries_.pop_back();
  }
}

const TTextTextureCache::TEntry* TTextTextureCache::Peek(const platform::Font& font,
                                                         std::string_view utf8) const {
  if (utf8.empty()) return nullptr;
  MakeKey(keyScratch_, font, utf8);
  const auto it = index_.find(keyScratch_);
  return it != index_.end() ? &it->second->entry : nullptr;
}

const TTextTextureCache::TEntry* TTextTextureCache::Find(platform::Renderer& device,
                                                         const platform::Font& font, std::string_view utf8) {
  if (utf8.empty()) return nullptr;
  if (device_ != &device) {
    Clear();
    device_ = &device;
  }
  MakeKey(keyScratch_, font, utf8);
  if (auto it = index_.find(keyScratch_); it != index_.end()) {
    // Splicing relinks the node without copying it, so the iterators in index_ stay valid.
    entries_.splice(entries_.begin(), entries_, it->second);
    return &entries_.front().entry;
  }

  // Counted before the outcome is known: a string that fails to render is not remembered, and is
  // tried and counted again on each call.
  ++renders_;
  const platform::Image image = font.Render(utf8);
  if (image.Empty()) return nullptr;
  const size_t bytes = static_cast<size_t>(image.width) * image.height * kBytesPerTexel;
  // Make room first, so the new string is never the one dropped.
  EvictFor(bytes);
  const platform::TextureId texture = device.CreateTexture(image);
  if (texture == 0) return nullptr;
  entries_.push_front(TItem{keyScratch_, TEntry{texture, image.width, image.height}, bytes});
  index_.emplace(keyScratch_, entries_.begin());
  bytes_ += bytes;
  return &entries_.front().entry;
}

}  // namespace engine
