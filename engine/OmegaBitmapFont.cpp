#include "engine/OmegaBitmapFont.h"

#include "engine/Color.h"
#include "engine/OmegaImageList.h"
#include "engine/Rounding.h"
#include "platform/Codepage.h"
#include "platform/Font.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr uint8_t kSpace = 32;
constexpr uint8_t kCarriageReturn = 13;
// Pixels left free around every glyph of a rendered font, so linear filtering of one glyph never
// picks up its neighbour.
constexpr int32_t kGlyphGap = 2;
// An italic glyph leans out of its advance cell: one more pixel across, two more down.
constexpr int32_t kItalicExtraWidth = 1;
constexpr int32_t kItalicExtraHeight = 2;
// Texture sides of a rendered font by size in points (without fixed cells).
constexpr int32_t kLargeFontPoints = 40;
constexpr int32_t kMediumFontPoints = 20;
constexpr int32_t kLargeFontSide = 1024;
constexpr int32_t kMediumFontSide = 512;
constexpr int32_t kSmallFontSide = 256;
// Rendered fonts never take a texture larger than this, whatever the device allows (64 MiB of
// texels while it is made); larger fonts are scaled down to fit.
constexpr int32_t kMaxFontSide = 4096;
// The font made when a screen has no image list for glyphs.
constexpr char kFallbackFontName[] = "Arial";
constexpr int32_t kFallbackFontSize = 12;
// Where pmCenter puts the vertical anchor, as a share of the cell height.
constexpr double kCenterHeightShare = 0.25;

int32_t NextPowerOfTwo(int32_t value) {
  int32_t side = 1;
  while (side < value && side < (1 << 30)) side <<= 1;
  return side;
}

// Copies a rendered glyph into the atlas at (x, y), keeping the stronger coverage where glyphs meet.
void Blit(platform::Image& atlas, const platform::Image& glyph, int32_t x, int32_t y) {
  for (int gy = 0; gy < glyph.height; ++gy) {
    const int ty = y + gy;
    if (ty < 0 || ty >= atlas.height) continue;
    for (int gx = 0; gx < glyph.width; ++gx) {
      const int tx = x + gx;
      if (tx < 0 || tx >= atlas.width) continue;
      const uint32_t src = glyph.At(gx, gy);
      uint32_t& dst = atlas.At(tx, ty);
      if ((src >> 24) > (dst >> 24)) dst = src;
    }
  }
}

}  // namespace

const std::string& TOmegaBitmapFont::DefaultCharacters() {
  static const std::string characters = [] {
    std::string s;
    for (int c = 32; c <= 64; ++c) s.push_back(static_cast<char>(c));
    // Capitals ЯФЙЦЫЧСВУКАМИПЕНРТЬОГШЛБЮДЩЗЖЁЪХЭ
    s += "\xDF\xD4\xC9\xD6\xDB\xD7\xD1\xC2\xD3\xCA\xC0\xCC\xC8\xCF\xC5\xCD\xD0\xD2\xDC\xCE\xC3\xD8\xCB\xC1"
         "\xDE\xC4\xD9"
         "\xC7\xC6\xA8\xDA\xD5\xDD";
    s += "[\\]^_`";
    // Small letters йфячыцувсмакепитрнгоьблшщдюжзёъхэ
    s += "\xE9\xF4\xFF\xF7\xFB\xF6\xF3\xE2\xF1\xEC\xE0\xEA\xE5\xEF\xE8\xF2\xF0\xED\xE3\xEE\xFC\xE1\xEB\xF8"
         "\xF9\xE4\xFE"
         "\xE6\xE7\xB8\xFA\xF5\xFD";
    s += "{|}~";
    // Latin letters after the original list, so the glyph tiles of the earlier characters keep
    // their places.
    for (char c = 'A'; c <= 'Z'; ++c) s.push_back(c);
    for (char c = 'a'; c <= 'z'; ++c) s.push_back(c);
    return s;
  }();
  return characters;
}

TOmegaBitmapFont::TOmegaBitmapFont(TOmegaScreen* screen) {
  charMap_.fill(-1);
  SetOmegaScreen(screen);
}

TOmegaBitmapFont::~TOmegaBitmapFont() {
  if (screen_ != nullptr) screen_->RemoveClient(this);
  ReleaseFontTexture();
}

void TOmegaBitmapFont::SetOmegaScreen(TOmegaScreen* screen) {
  if (screen == screen_) return;
  if (screen_ != nullptr) screen_->RemoveClient(this);
  screen_ = screen;
  if (screen_ != nullptr) screen_->AddClient(this, TScreenClient::Kind::Font);
}

void TOmegaBitmapFont::SetOmegaImageList(TOmegaImageList* list) {
  if (list == imageList_) return;
  imageList_ = list;
  if (imageList_ != nullptr) SetOmegaImageIndex(imageIndex_);
}

void TOmegaBitmapFont::SetRed(int32_t value) {
  red_ = value;
  ApplyColor();
}
void TOmegaBitmapFont::SetGreen(int32_t value) {
  green_ = value;
  ApplyColor();
}
void TOmegaBitmapFont::SetBlue(int32_t value) {
  blue_ = value;
  ApplyColor();
}
void TOmegaBitmapFont::SetAlpha(int32_t value) {
  alpha_ = value;
  ApplyColor();
}

void TOmegaBitmapFont::ApplyColor() {
  const uint32_t color = MakeColor(static_cast<uint32_t>(red_), static_cast<uint32_t>(green_),
                                   static_cast<uint32_t>(blue_), static_cast<uint32_t>(alpha_));
  for (uint32_t& c : vertexColors_) c = color;
}

void TOmegaBitmapFont::ReleaseFontTexture() {
  if (fontTexture_ != 0 && textureDevice_ != nullptr) textureDevice_->DestroyTexture(fontTexture_);
  fontTexture_ = 0;
  textureDevice_ = nullptr;
}

TImageListItem* TOmegaBitmapFont::GlyphItem() const {
  if (imageList_ == nullptr || imageIndex_ < 0 || imageIndex_ >= imageList_->ImageList().Count())
    return nullptr;
  return imageList_->ImageList().Items(imageIndex_);
}

void TOmegaBitmapFont::SetOmegaImageIndex(int32_t index) {
  if (index < 0) return;
  imageIndex_ = index;
  TImageListItem* item = GlyphItem();
  if (item == nullptr) return;

  builtFromFont_ = false;
  fontName_ = item->Name;
  textScale_ = 1;
  ReleaseFontTexture();
  charWidth_ = item->TileWidth();
  charHeight_ = item->TileHeight();
  const double textureWidth = std::max(item->TextureWidth(), 1);
  const double textureHeight = std::max(item->TextureHeight(), 1);
  const int32_t cols = charWidth_ > 0 ? item->ImageWidth() / charWidth_ : 0;
  const int32_t rows = charHeight_ > 0 ? item->ImageHeight() / charHeight_ : 0;
  const int32_t tiles = cols * rows;
  for (int n = 0; n < kCharCount; ++n) {
    charSize_[n] = {charWidth_, charHeight_};
    const int32_t tile = std::min(n, tiles);
    const int32_t left = cols > 0 ? (tile % cols) * charWidth_ : 0;
    const int32_t top = cols > 0 ? (tile / cols) * charHeight_ : 0;
    const int32_t right = left + charWidth_;
    const int32_t bottom = top + charHeight_;
    charUV_[n] = {static_cast<float>(left / textureWidth), static_cast<float>(top / textureHeight),
                  static_cast<float>(right / textureWidth), static_cast<float>(bottom / textureHeight)};
  }
}

void TOmegaBitmapFont::SetCharacters(std::string_view text) {
  characters_ = text.empty() ? DefaultCharacters() : std::string(text);
  charMap_.fill(-1);
  // From the last position down, so a character listed twice keeps its first position. The glyph
  // tables have one entry per position up to 255: a character first listed further on has no glyph.
  for (size_t i = std::min(characters_.size(), static_cast<size_t>(kCharCount)); i-- > 0;) {
    charMap_[static_cast<uint8_t>(characters_[i])] = static_cast<int32_t>(i);
  }
  if (charMap_[kSpace] == -1) charMap_[kSpace] = 0;
}

void TOmegaBitmapFont::BuildFromFont(const std::string& fontName, std::string_view requested, int32_t size,
                                     int32_t flags) {
  // An empty list means the default string here too, as it does for SetCharacters.
  const std::string_view characters = requested.empty() ? std::string_view(DefaultCharacters()) : requested;
  ReleaseFontTexture();
  fontName_ = fontName;
  textScale_ = 1;
  if (device_ == nullptr) return;

  const bool italic = (flags & bfItalic) != 0;
  const bool fixedCells = (flags & bfFixedCells) != 0;

  int32_t side = 0;
  if (fixedCells) {
    const double cells = static_cast<double>(characters.size()) * 2.0 * (size + 1.0) * (size + 1.0);
    side = NextPowerOfTwo(RoundHalfEven(std::sqrt(cells)));
  } else {
    side = size > kLargeFontPoints    ? kLargeFontSide
           : size > kMediumFontPoints ? kMediumFontSide
                                      : kSmallFontSide;
  }
  const int32_t deviceMax = device_->MaxTextureSize();
  const int32_t maxSide = deviceMax > 0 ? std::min(deviceMax, kMaxFontSide) : kMaxFontSide;
  if (maxSide < side) {
    textScale_ = static_cast<float>(maxSide) / static_cast<float>(side);
    side = maxSide;
  }

  platform::FontRequest request;
  request.family = fontName;
  request.pixelSize = platform::PointsToPixels(
      size, static_cast<int>(std::trunc(platform::kScreenDpi * static_cast<double>(textScale_))));
  request.style = static_cast<uint8_t>(flags & (bfBold | bfItalic | bfUnderline | bfStrikeOut));
  request.antialiased = (flags & bfDefaultQuality) == 0;
  const std::shared_ptr<const platform::Font> font = platform::Font::Open(request);
  if (font == nullptr) return;

  int w = 0, h = 0;
  font->Measure(fixedCells ? "W" : "a", w, h);
  charWidth_ = w;
  charHeight_ = h;

  // Cell sizes first, then positions: rows left to right, a new row when a cell would reach the
  // right edge.
  struct TCell {
    uint8_t code = 0;
    std::string utf8;
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
  };
  std::vector<TCell> cells;
  cells.reserve(characters.size());
  for (const char ch : characters) {
    TCell cell;
    cell.code = static_cast<uint8_t>(ch);
    cell.utf8 = platform::Cp1251ToUtf8(std::string_view(&ch, 1));
    cell.width = charWidth_;
    cell.height = charHeight_;
    if (!fixedCells) {
      font->Measure(cell.utf8, cell.width, cell.height);
      if (italic) {
        cell.width += kItalicExtraWidth;
        cell.height += kItalicExtraHeight;
      }
    }
    cells.push_back(std::move(cell));
  }
  // Returns how many cells fit into a texture of the side given.
  const auto layOut = [&cells](int32_t textureSide) {
    int32_t x = 0;
    int32_t y = 0;
    size_t fitted = 0;
    for (TCell& cell : cells) {
      if (x + cell.width + kGlyphGap > textureSide) {
        x = 0;
        y += cell.height + kGlyphGap;
      }
      cell.x = x;
      cell.y = y;
      // The texture coordinates reach one texel below the cell.
      if (y + cell.height + 1 <= textureSide) ++fitted;
      x += cell.width + kGlyphGap;
    }
    return fitted;
  };
  // The sides by size are too small for some sizes (20 points italic, or few characters in fixed
  // cells): rather than lose the last glyphs, the texture grows while the device allows.
  while (layOut(side) < cells.size() && side * 2 <= maxSide) side *= 2;

  platform::Image atlas;
  atlas.width = side;
  atlas.height = side;
  atlas.pixels.assign(static_cast<size_t>(side) * side, 0);
  std::array<bool, kCharCount> laidOut{};
  const auto s = static_cast<float>(side);
  for (const TCell& cell : cells) {
    // What still does not fit stays undrawable rather than sampling outside the texture.
    if (cell.y + cell.height + 1 > side) continue;
    Blit(atlas, font->Render(cell.utf8), cell.x, cell.y);
    charSize_[cell.code] = {cell.width, cell.height};
    const int32_t right = italic && !fixedCells ? cell.x + cell.width - 1 : cell.x + cell.width + 1;
    charUV_[cell.code] = {static_cast<float>(cell.x) / s, static_cast<float>(cell.y) / s,
                          static_cast<float>(right) / s, static_cast<float>(cell.y + cell.height + 1) / s};
    laidOut[cell.code] = true;
  }

  fontTexture_ = device_->CreateTexture(atlas);
  if (fontTexture_ != 0) textureDevice_ = device_;
  fontTextureWidth_ = side;
  fontTextureHeight_ = side;

  builtFromFont_ = true;
  SetCharacters(characters);
  // Entries are indexed by character code in this mode. Characters left out of the texture draw
  // nothing and take no width; the space always advances by the cell width.
  for (int n = 0; n < kCharCount; ++n) charMap_[n] = laidOut[n] ? n : -1;
  if (!laidOut[kSpace]) {
    charSize_[kSpace] = {charWidth_, charHeight_};
    charUV_[kSpace] = {};
    charMap_[kSpace] = kSpace;
  }
}

void TOmegaBitmapFont::DeviceRestore() {
  if (screen_ == nullptr) return;
  renderer_.Bind(screen_);
  renderer_.Reset();
  if (screen_->Device() == nullptr) return;
  device_ = screen_->Device();
  builtFromFont_ = false;
  SetOmegaImageIndex(imageIndex_);
  SetCharacters(characters_);
  if (imageList_ == nullptr) BuildFromFont(kFallbackFontName, DefaultCharacters(), kFallbackFontSize, bfBold);
}

void TOmegaBitmapFont::TextOut(int32_t x, int32_t y, std::string_view text, int32_t blendMode) {
  DrawText(x, y, Rotation, ScaleX, ScaleY, vertexColors_, text, blendMode);
}

void TOmegaBitmapFont::TextOutEx(int32_t x, int32_t y, float rotation, float scaleX, float scaleY,
                                 uint32_t color, std::string_view text, int32_t blendMode) {
  const uint32_t colors[4] = {color, color, color, color};
  DrawText(x, y, rotation, scaleX, scaleY, colors, text, blendMode);
}

void TOmegaBitmapFont::DrawText(int32_t x, int32_t y, float rotation, float scaleX, float scaleY,
                                const uint32_t (&colors)[4], std::string_view text, int32_t blendMode) {
  TOmegaScreen* screen = renderer_.Screen();
  if (screen == nullptr) return;
  platform::TextureId texture = 0;
  if (builtFromFont_) {
    texture = fontTexture_;
  } else if (TImageListItem* item = GlyphItem()) {
    texture = item->UseTexture();
  }
  // No glyphs (a font that could not be rendered, a list without the picture): nothing to draw.
  if (texture == 0) return;
  renderer_.SetTexture(texture);

  int32_t x0 = x;
  int32_t y0 = y;
  if (PositionMode == TBitmapFontPositionMode::pmCenter) {
    x0 = RoundHalfEven(x - static_cast<double>(text.size()) * 0.5 * charWidth_);
    y0 = RoundHalfEven(y - charHeight_ * kCenterHeightShare);
  }
  if (blendMode != -1) screen->SetBlendMode(blendMode);

  const float pivotX = static_cast<float>(x) + CenterX;
  const float pivotY = static_cast<float>(y) + CenterY;
  const float sx = scaleX * textScale_;
  const float sy = scaleY * textScale_;
  for (const char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    if (code == kCarriageReturn) {
      y0 += charHeight_ + LineSpace;
      x0 = x;
    }
    const int32_t entry = charMap_[code];
    if (entry < 0) continue;
    const TCharSize& size = charSize_[static_cast<size_t>(entry)];
    if (code != kSpace) {
      const auto left = static_cast<float>(x0);
      const auto top = static_cast<float>(y0);
      const auto right = static_cast<float>(x0 + size.width);
      const auto bottom = static_cast<float>(y0 + size.height);
      const TCharUV& uv = charUV_[static_cast<size_t>(entry)];
      renderer_.SetPositions(left, top, right, top, right, bottom, left, bottom);
      renderer_.SetColors(colors[0], colors[1], colors[2], colors[3]);
      renderer_.SetTexCoords(uv.left, uv.top, uv.right, uv.top, uv.right, uv.bottom, uv.left, uv.bottom);
      renderer_.Rotate(left + size.width * 0.5f, top + size.height * 0.5f, CharRotation);
      renderer_.RotateScale(pivotX, pivotY, rotation, sx, sy);
      renderer_.Render();
    }
    x0 += size.width + Spacing;
  }
}

int32_t TOmegaBitmapFont::TextWidth(std::string_view text) const {
  int32_t width = 0;
  for (const char ch : text) {
    const int32_t entry = charMap_[static_cast<uint8_t>(ch)];
    if (entry < 0) continue;
    width += RoundHalfEven(charSize_[static_cast<size_t>(entry)].width * static_cast<double>(ScaleX));
  }
  return width == 0 ? 1 : width;
}

int32_t TOmegaBitmapFont::TextHeight(std::string_view) const {
  const int32_t height = RoundHalfEven(charHeight_ * static_cast<double>(ScaleY));
  return height == 0 ? 1 : height;
}

}  // namespace engine
