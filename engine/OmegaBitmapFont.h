#pragma once
// Text drawn as one textured quad per character through the font's own quad renderer, so it takes
// the screen-wide transform and colour like any picture. The glyphs are either the tiles of an
// image-list picture (tile n is the n-th character of Characters) or a texture rendered at run time
// from a system font (BuildFromFont). The GUI widgets draw their captions and edit texts with it.
//
// Strings are code page 1251 bytes. A carriage return (13) starts a new line at the X of the call.

#include "engine/OmegaRenderer.h"
#include "engine/OmegaScreen.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class TOmegaImageList;
class TImageListItem;

enum class TBitmapFontPositionMode { pmTopLeft, pmCenter };

// Flag bits of BuildFromFont.
enum TBitmapFontFlags : int32_t {
  bfBold = 1,
  bfItalic = 2,
  bfUnderline = 4,
  bfStrikeOut = 8,
  bfDefaultQuality = 16,  // no antialiasing
  bfFixedCells = 32,      // every cell the size of "W"
};

class TOmegaBitmapFont final : public TScreenClient {
 public:
  static constexpr int kCharCount = 256;
  static constexpr int32_t kDefaultLineSpace = 10;

  // The glyph order used when Characters is empty: codes 32..64, the Cyrillic capitals, "[\]^_`",
  // the Cyrillic small letters, "{|}~", then the Latin capitals and small letters (161 code page
  // 1251 bytes).
  static const std::string& DefaultCharacters();

  explicit TOmegaBitmapFont(TOmegaScreen* screen = nullptr);
  ~TOmegaBitmapFont() override;
  TOmegaBitmapFont(const TOmegaBitmapFont&) = delete;
  TOmegaBitmapFont& operator=(const TOmegaBitmapFont&) = delete;

  TOmegaScreen* OmegaScreen() const { return screen_; }
  // Registers with the screen (null unregisters): the screen restores the font after creating or
  // resetting its device.
  void SetOmegaScreen(TOmegaScreen* screen);
  TOmegaImageList* OmegaImageList() const { return imageList_; }
  // A new list re-applies the current image index.
  void SetOmegaImageList(TOmegaImageList* list);
  int32_t OmegaImageIndex() const { return imageIndex_; }
  // Takes the glyphs from item index of the image list. Negative indices change nothing; an index
  // past the list's end is stored but takes effect only once the item exists.
  void SetOmegaImageIndex(int32_t index);
  const std::string& Characters() const { return characters_; }
  // Glyph order (empty: the default string). A character listed twice uses its first position; one
  // first listed past position 255 has no glyph; the space is always drawable.
  void SetCharacters(std::string_view text);
  // Name of the glyph picture, or of the system font rendered.
  const std::string& FontName() const { return fontName_; }

  // Renders the system font fontName at size points into an alpha texture holding characters
  // (flags: TBitmapFontFlags). Characters not in the string are then not drawn and take no width;
  // the space always advances.
  void BuildFromFont(const std::string& fontName, std::string_view characters, int32_t size, int32_t flags);

  // Draws with the font's scale, rotation and colour; blend mode -1 keeps the current one.
  void TextOut(int32_t x, int32_t y, std::string_view text, int32_t blendMode);
  // Draws with the given rotation, scale and colour (ARGB on all corners).
  void TextOutEx(int32_t x, int32_t y, float rotation, float scaleX, float scaleY, uint32_t color,
                 std::string_view text, int32_t blendMode);
  // Sum of the characters' cell widths times ScaleX, each rounded (ties to even); Spacing is not
  // included; at least 1.
  int32_t TextWidth(std::string_view text) const;
  // CharHeight times ScaleY rounded (ties to even), at least 1; the text is not looked at.
  int32_t TextHeight(std::string_view text) const;

  int32_t Red() const { return red_; }
  int32_t Green() const { return green_; }
  int32_t Blue() const { return blue_; }
  int32_t Alpha() const { return alpha_; }
  void SetRed(int32_t value);
  void SetGreen(int32_t value);
  void SetBlue(int32_t value);
  void SetAlpha(int32_t value);

  void DeviceRestore() override;
  // Textures of a rendered font live through a device reset; nothing to let go.
  void DeviceRelease() override {}

  // Extra pixels between lines.
  int32_t LineSpace = kDefaultLineSpace;
  // Rotation and scale centre, in pixels from the text position.
  float CenterX = 0;
  float CenterY = 0;
  float ScaleX = 1;
  float ScaleY = 1;
  // Whole string, degrees.
  float Rotation = 0;
  // Each character about its own centre, degrees.
  float CharRotation = 0;
  // Extra pixels after each character.
  int32_t Spacing = 0;
  TBitmapFontPositionMode PositionMode = TBitmapFontPositionMode::pmTopLeft;

  // Glyph tables, readable for layout and tests.
  struct TCharUV {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
  };
  struct TCharSize {
    int32_t width = 0;
    int32_t height = 0;
  };
  // Default cell size.
  int32_t CharWidth() const { return charWidth_; }
  int32_t CharHeight() const { return charHeight_; }
  // Character code -> glyph entry, -1 = not drawable.
  int32_t CharMap(uint8_t code) const { return charMap_[code]; }
  const TCharUV& CharUV(int entry) const { return charUV_[static_cast<size_t>(entry)]; }
  const TCharSize& CharSize(int entry) const { return charSize_[static_cast<size_t>(entry)]; }
  bool BuiltFromFont() const { return builtFromFont_; }
  float TextScale() const { return textScale_; }
  platform::TextureId FontTexture() const { return fontTexture_; }
  int32_t FontTextureWidth() const { return fontTextureWidth_; }
  int32_t FontTextureHeight() const { return fontTextureHeight_; }
  const uint32_t* VertexColors() const { return vertexColors_; }

 private:
  TImageListItem* GlyphItem() const;
  void ApplyColor();
  void ReleaseFontTexture();
  void DrawText(int32_t x, int32_t y, float rotation, float scaleX, float scaleY, const uint32_t (&colors)[4],
                std::string_view text, int32_t blendMode);

  TOmegaScreen* screen_ = nullptr;
  TOmegaImageList* imageList_ = nullptr;
  platform::Renderer* device_ = nullptr;
  TOmegaRenderer renderer_;
  std::string fontName_;
  std::string characters_;
  int32_t imageIndex_ = 0;
  int32_t red_ = 255;
  int32_t green_ = 255;
  int32_t blue_ = 255;
  int32_t alpha_ = 255;
  uint32_t vertexColors_[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

  int32_t fontTextureWidth_ = 0;
  int32_t fontTextureHeight_ = 0;
  std::array<TCharUV, kCharCount> charUV_{};
  std::array<TCharSize, kCharCount> charSize_{};
  std::array<int32_t, kCharCount> charMap_{};
  float textScale_ = 1;
  bool builtFromFont_ = false;
  platform::TextureId fontTexture_ = 0;
  // The device that made fontTexture_ (kept across a reset, when device_ is taken again).
  platform::Renderer* textureDevice_ = nullptr;
  int32_t charWidth_ = 0;
  int32_t charHeight_ = 0;
};

}  // namespace engine
