#include "engine/OmegaFont.h"

#include "engine/Color.h"
#include "platform/Codepage.h"
#include "platform/Font.h"

namespace engine {

namespace {
// The device puts pixel centres on integer coordinates: a quad from x - 0.5 to x + w - 0.5 covers
// pixels x .. x + w - 1 texel for texel.
constexpr float kHalfPixel = 0.5f;
constexpr uint8_t kFullByte = 255;
}  // namespace

TOmegaFont::TOmegaFont(TOmegaScreen* screen) {
  SetOmegaScreen(screen);
}

TOmegaFont::~TOmegaFont() {
  if (screen_ != nullptr) screen_->RemoveClient(this);
  DeviceRelease();
}

void TOmegaFont::SetOmegaScreen(TOmegaScreen* screen) {
  if (screen == screen_) return;
  if (screen_ != nullptr) screen_->RemoveClient(this);
  screen_ = screen;
  if (screen_ != nullptr) screen_->AddClient(this, TScreenClient::Kind::Font);
}

void TOmegaFont::SetFont(const std::string& fontName, int32_t size, TFontStyles style) {
  fontName_ = fontName;
  size_ = size;
  style_ = style;
  SetColor(OpaqueWhite);
  // Only the face is let go here: strings already rendered stay valid on the same device, and
  // screens that switch fonts every frame keep them.
  font_.reset();
  Restore();
}

void TOmegaFont::SetColor(uint32_t argb) {
  color_ = argb;
  Red = RedOf(argb);
  Green = GreenOf(argb);
  Blue = BlueOf(argb);
  Alpha = AlphaOf(argb);
}

void TOmegaFont::Restore() {
  if (screen_ == nullptr || fontName_.empty()) return;
  platform::FontRequest request;
  request.family = fontName_;
  request.pixelSize = platform::PointsToPixels(size_);
  request.style = style_;
  font_ = platform::Font::Open(request);
}

void TOmegaFont::DeviceRelease() {
  font_.reset();
  cache_.Clear();
}

void TOmegaFont::TextOut(int32_t x, int32_t y, std::string_view text) {
  Draw(x, y, text, MakeColor(Red, Green, Blue, Alpha));
}

void TOmegaFont::TextOutInverted(int32_t x, int32_t y, std::string_view text) {
  Draw(x, y, text, MakeColor(kFullByte - Red, kFullByte - Green, kFullByte - Blue, Alpha));
}

void TOmegaFont::Draw(int32_t x, int32_t y, std::string_view text, uint32_t argb) {
  // A frame that is not shown makes no text textures either.
  if (font_ == nullptr || screen_ == nullptr || screen_->Device() == nullptr || !screen_->Drawing()) return;
  platform::Renderer& device = *screen_->Device();
  const TTextTextureCache::TEntry* entry = cache_.Find(device, *font_, platform::Cp1251ToUtf8(text));
  if (entry == nullptr) return;
  const float left = static_cast<float>(x) - kHalfPixel;
  const float top = static_cast<float>(y) - kHalfPixel;
  const float right = left + static_cast<float>(entry->width);
  const float bottom = top + static_cast<float>(entry->height);
  const platform::Vertex corners[4] = {
      {left, top, argb, 0.0f, 0.0f},
      {right, top, argb, 1.0f, 0.0f},
      {right, bottom, argb, 1.0f, 1.0f},
      {left, bottom, argb, 0.0f, 1.0f},
  };
  // Alpha blending of its own, whatever blend mode the screen has cached.
  device.DrawQuad(corners, entry->texture, TOmegaScreen::BlendForMode(0));
}

int32_t TOmegaFont::TextWidth(std::string_view text) const {
  if (font_ == nullptr) return 0;
  const std::string utf8 = platform::Cp1251ToUtf8(text);
  // Screens measure what they draw every frame to centre it: a drawn string knows its width.
  if (const TTextTextureCache::TEntry* entry = cache_.Peek(*font_, utf8)) return entry->width;
  int w = 0, h = 0;
  font_->Measure(utf8, w, h);
  return w;
}

int32_t TOmegaFont::TextHeight(std::string_view) const {
  return font_ != nullptr ? font_->Height() : 0;
}

}  // namespace engine
