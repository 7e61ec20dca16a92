#pragma once
// Text in a system font: most of the game's on-screen text (menus, scores, names, messages).
// Strings are code page 1251 bytes. Text is drawn straight to the device with its top-left corner
// at the given point; the screen-wide transform and colour do not apply to it.
//
// Rendered strings are kept as textures (see TTextTextureCache), keyed by font and text, so a string
// drawn every frame is rasterised once whatever its colour. Switching fonts with SetFont keeps them;
// they are freed when the screen releases its device and when the font is destroyed.

#include "engine/OmegaScreen.h"
#include "engine/TextTextureCache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Font;
}

namespace engine {

// Style set of a system font, combinable: fsBold | fsItalic.
enum TFontStyle : uint8_t {
  fsBold = 1,
  fsItalic = 2,
  fsUnderline = 4,
  fsStrikeOut = 8,
};
using TFontStyles = uint8_t;

class TOmegaFont final : public TScreenClient {
 public:
  explicit TOmegaFont(TOmegaScreen* screen = nullptr);
  ~TOmegaFont() override;
  TOmegaFont(const TOmegaFont&) = delete;
  TOmegaFont& operator=(const TOmegaFont&) = delete;

  TOmegaScreen* OmegaScreen() const { return screen_; }
  // Registers with the screen (null unregisters), which then restores and releases the font with
  // its device.
  void SetOmegaScreen(TOmegaScreen* screen);

  // Face name, size in points (at 96 dots per inch) and style. The colour goes back to opaque
  // white, so callers set it afterwards.
  void SetFont(const std::string& fontName, int32_t size, TFontStyles style);
  // Colour and the four bytes from its bytes.
  void SetColor(uint32_t argb);
  uint32_t Color() const { return color_; }
  const std::string& FontName() const { return fontName_; }
  int32_t Size() const { return size_; }
  TFontStyles Style() const { return style_; }

  // Draws text with its top-left at x, y in MakeColor(Red, Green, Blue, Alpha), unclipped. Nothing
  // without a font or without a device.
  void TextOut(int32_t x, int32_t y, std::string_view text);
  // The same in (255 - Red, 255 - Green, 255 - Blue, Alpha).
  void TextOutInverted(int32_t x, int32_t y, std::string_view text);
  // Pixel size of text in the current font (0 without a font). The height is the font's line
  // height whatever the text.
  int32_t TextWidth(std::string_view text) const;
  int32_t TextHeight(std::string_view text) const;

  void DeviceRestore() override { Restore(); }
  void DeviceRelease() override;

  const TTextTextureCache& Cache() const { return cache_; }

  // Drawing colour; the game writes these directly.
  uint8_t Red = 255;
  uint8_t Blue = 255;
  uint8_t Green = 255;
  uint8_t Alpha = 255;

 private:
  void Restore();
  void Draw(int32_t x, int32_t y, std::string_view text, uint32_t argb);

  std::shared_ptr<const platform::Font> font_;
  std::string fontName_;
  int32_t size_ = 0;
  TFontStyles style_ = 0;
  TOmegaScreen* screen_ = nullptr;
  uint32_t color_ = 0xFFFFFFFFu;
  TTextTextureCache cache_;
};

}  // namespace engine
