#pragma once
// System fonts: a family name is resolved to the closest installed font file, opened at a pixel
// size, and used to measure and render UTF-8 text into pictures (white, alpha = coverage).

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Style bits, combinable.
enum FontStyleBits : uint8_t {
  kFontBold = 1,
  kFontItalic = 2,
  kFontUnderline = 4,
  kFontStrikeOut = 8,
};

// Font sizes are given in points; the desktop shows them at this many dots per inch.
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;

// Pixel height of the em square for a size in points at dpi: points * dpi / 72, rounded half away
// from zero like the desktop's own arithmetic.
int PointsToPixels(int points, int dpi = kScreenDpi);

struct ResolvedFont {
  std::string file;
  int index = 0;        // face index inside a font collection
  std::string family;   // the family actually found
  bool bold = false;    // the face itself is bold (else bold is synthesised)
  bool italic = false;  // the face itself is slanted (else italic is synthesised)
};

// Finds the installed face closest to family with the asked weight and slant. Any name gives some
// installed font ("Arial" the metric-compatible sans, unknown names the default sans); false only
// when no font at all is installed.
bool ResolveFontFamily(const std::string& family, bool bold, bool italic, ResolvedFont& out);

struct FontRequest {
  std::string family;
  int pixelSize = 16;  // em height in pixels (see PointsToPixels)
  uint8_t style = 0;   // FontStyleBits
  bool antialiased = true;
};

class Font {
 public:
  // Opens (or takes from the shared cache) the font for request; null when no font could be opened.
  // Fonts stay valid while a caller holds them, even after the cache let them go.
  static std::shared_ptr<const Font> Open(const FontRequest& request);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontRequest& Request() const { return request_; }
  const ResolvedFont& Resolved() const { return resolved_; }

  // Height of a line of text: ascent plus descent, whatever the text.
  int Height() const { return height_; }
  // Width (sum of advances, kerned) and height of one line of text. Empty text: 0 x Height().
  void Measure(std::string_view utf8, int& width, int& height) const;
  // Renders one line of text in argb (alpha scaled by coverage; coverage is 0 or full when the font
  // is not antialiased). The picture is Measure's size; empty for empty text or on failure.
  Image Render(std::string_view utf8, uint32_t argb = 0xFFFFFFFFu) const;

 private:
  struct Handle;
  Font(FontRequest request, ResolvedFont resolved, std::unique_ptr<Handle> handle, int height);

  FontRequest request_;
  ResolvedFont resolved_;
  std::unique_ptr<Handle> handle_;
  int height_ = 0;
};

}  // namespace platform
