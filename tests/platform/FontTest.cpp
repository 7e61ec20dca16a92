/*
 * Checks how font requests are resolved, measured and rendered, using the faces installed on the
 * machine: the expected names and the line height hold only where Liberation Sans and DejaVu Sans
 * are present. Rendered text is judged by the alpha in the top byte of each pixel and by the
 * picture's size, not against stored pictures.
 */
#include "platform/Font.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Faint edge pixels count as much as solid ones: a pixel is ink as soon as its alpha is not zero.
int InkPixels(const platform::Image& image) {
  int count = 0;
  for (uint32_t p : image.pixels) count += (p >> 24) != 0 ? 1 : 0;
  return count;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Font, FamiliesResolveToTheClosestInstalledFace) {
  struct Case {
    const char* family;
    bool bold;
    const char* expectedFamily;
    const char* fileMustContain;
  };
  const Case cases[] = {
      {"Arial", false, "Liberation Sans", "LiberationSans-Regular"},
      {"Arial", true, "Liberation Sans", "LiberationSans-Bold"},
      {"Gungsuh", false, "DejaVu Sans", "DejaVuSans"},
      {"MicrogrammaDBolExt", true, "DejaVu Sans", "DejaVuSans-Bold"},
      {"No Such Family 1234", false, "DejaVu Sans", "DejaVuSans"},
  };
  for (const Case& c : cases) {
    platform::ResolvedFont found;
    ASSERT_TRUE(platform::ResolveFontFamily(c.family, c.bold, false, found)) << c.family;
    EXPECT_EQ(found.family, c.expectedFamily) << c.family;
    EXPECT_TRUE(Contains(found.file, c.fileMustContain)) << c.family << " -> " << found.file;
    EXPECT_EQ(found.bold, c.bold) << c.family;
  }
}

TEST(Font, PointsBecomePixelsAtNinetySixDotsPerInch) {
  struct Case {
    int points;
    int pixels;
  };
  // 96 / 72 = 4 / 3; thirds round to the nearer pixel.
  const Case cases[] = {{12, 16}, {30, 40}, {10, 13}, {11, 15}, {8, 11}, {9, 12}, {0, 0}, {-12, -16}};
  for (const Case& c : cases) EXPECT_EQ(platform::PointsToPixels(c.points), c.pixels) << c.points;
  // The second argument is the resolution: 12 * 48 / 72 = 8.
  EXPECT_EQ(platform::PointsToPixels(12, 48), 8);
}

TEST(Font, OpeningTheSameRequestTwiceSharesTheFace) {
  const platform::FontRequest request{"Arial", 16, platform::kFontBold, true};
  // Both results are held during the comparison, so equal addresses mean one shared face and not
  // memory used again.
  auto a = platform::Font::Open(request);
  auto b = platform::Font::Open(request);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a.get(), b.get());
  auto italic = platform::Font::Open({"Arial", 16, platform::kFontBold | platform::kFontItalic, true});
  ASSERT_NE(italic, nullptr);
  EXPECT_NE(italic.get(), a.get());
  EXPECT_TRUE(italic->Resolved().italic);
}

TEST(Font, MeasureMatchesTheRenderedPictureAndHeightIsTheLineHeight) {
  auto font = platform::Font::Open({"Arial", 16, 0, true});
  ASSERT_NE(font, nullptr);
  // Liberation Sans at a 16-pixel em: ascent 15 plus descent 3.
  EXPECT_EQ(font->Height(), 18);
  // Starting from -1 shows that both values are written even for empty text.
  int w = -1, h = -1;
  font->Measure("", w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, font->Height());
  EXPECT_TRUE(font->Render("").Empty());

  int previous = 0;
  for (const char* text : {"W", "Wo", "Wor", "World"}) {
    font->Measure(text, w, h);
    EXPECT_GT(w, previous) << text;
    EXPECT_EQ(h, font->Height()) << text;
    const platform::Image image = font->Render(text);
    EXPECT_EQ(image.width, w) << text;
    EXPECT_EQ(image.height, h) << text;
    EXPECT_GT(InkPixels(image), 0) << text;
    previous = w;
  }
}

TEST(Font, RenderingCarriesColourAndCoverage) {
  auto smooth = platform::Font::Open({"Arial", 24, 0, true});
  auto mono = platform::Font::Open({"Arial", 24, 0, false});
  ASSERT_NE(smooth, nullptr);
  ASSERT_NE(mono, nullptr);
  bool partial = false;
  for (uint32_t p : smooth->Render("Os", 0xFF123456u).pixels) {
    const uint32_t a = p >> 24;
    // Uncovered pixels are skipped, as nothing is expected of their colour; the others must carry
    // the exact colour asked for.
    if (a == 0) continue;
    EXPECT_EQ(p & 0x00FFFFFFu, 0x123456u);
    partial = partial || a < 255;
  }
  EXPECT_TRUE(partial) << "antialiased edges";
  for (uint32_t p : mono->Render("Os").pixels) {
    const uint32_t a = p >> 24;
    EXPECT_TRUE(a == 0 || a == 255) << a;
  }
  // Half-transparent colour halves the coverage.
  const platform::Image half = mono->Render("Os", 0x80FFFFFFu);
  // The face without smoothing makes this exact: a pixel is covered fully or not at all, so its
  // alpha is 0x80 or 0.
  for (uint32_t p : half.pixels) EXPECT_TRUE((p >> 24) == 0 || (p >> 24) == 0x80);
}

TEST(Font, UnderlineAndStrikeOutAddInk) {
  const int plain = InkPixels(platform::Font::Open({"Arial", 20, 0, true})->Render("ace"));
  const int under =
      InkPixels(platform::Font::Open({"Arial", 20, platform::kFontUnderline, true})->Render("ace"));
  const int strike =
      InkPixels(platform::Font::Open({"Arial", 20, platform::kFontStrikeOut, true})->Render("ace"));
  EXPECT_GT(under, plain);
  EXPECT_GT(strike, plain);
}

TEST(Font, CyrillicGlyphsAreDistinct) {
  // This family resolves to DejaVu Sans, as the table above shows, so it is the fallback face that
  // must have the letters.
  auto font = platform::Font::Open({"Gungsuh", 20, platform::kFontBold, true});
  ASSERT_NE(font, nullptr);
  // A face without the letters would draw the same empty box for both.
  const platform::Image zhe = font->Render("\xD0\x96");  // Ж
  const platform::Image sha = font->Render("\xD0\xA8");  // Ш
  ASSERT_FALSE(zhe.Empty());
  ASSERT_FALSE(sha.Empty());
  EXPECT_GT(InkPixels(zhe), 0);
  // Different widths already settle it; the pixels decide only when the widths agree.
  EXPECT_TRUE(zhe.width != sha.width || zhe.pixels != sha.pixels);
}

}  // namespace
