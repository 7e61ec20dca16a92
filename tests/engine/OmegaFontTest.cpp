/*
 * Checks how text is measured, drawn and kept as textures, using a renderer that records quads so
 * they can be read back. TOmegaFont turns a string into a texture through its own cache and draws
 * it as one quad tinted by its colour fields; the tests compare the recorded quads, the renderer's
 * texture count and the cache's counters. Recorder calls to Clear(0) come before the draws whose
 * quads are counted, so that a test sees just its own. The last test drives TTextTextureCache
 * directly, with small limits, to pin down which string is dropped.
 */
#include "tests/support/ScreenFixture.h"

#include "engine/Color.h"
#include "engine/OmegaFont.h"
#include "platform/Font.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using engine::TOmegaFont;

// Tests write the recorder through this short name.
struct Screen : test_support::ScreenFixture {
  platform::RecordingRenderer* recorder = &Recorder();
};

int InkPixels(const platform::Image& image) {
  int count = 0;
  // Alpha is the top byte of a pixel, so a pixel with colour but zero alpha does not count as ink.
  for (uint32_t p : image.pixels) count += (p >> 24) != 0 ? 1 : 0;
  return count;
}

TEST(OmegaFont, SetFontResetsTheColourToOpaqueWhite) {
  Screen s;
  TOmegaFont font(&s.screen);
  font.SetColor(0x80102030u);
  EXPECT_EQ(font.Red, 0x10);
  EXPECT_EQ(font.Green, 0x20);
  EXPECT_EQ(font.Blue, 0x30);
  EXPECT_EQ(font.Alpha, 0x80);
  // SetFont discards the half-transparent colour set above, so coloured text needs its colour set
  // after the face is chosen.
  font.SetFont("Arial", 30, engine::fsBold);
  EXPECT_EQ(font.Color(), engine::OpaqueWhite);
  EXPECT_EQ(font.Red, 255);
  EXPECT_EQ(font.Green, 255);
  EXPECT_EQ(font.Blue, 255);
  EXPECT_EQ(font.Alpha, 255);
  EXPECT_EQ(font.FontName(), "Arial");
  EXPECT_EQ(font.Size(), 30);
  EXPECT_EQ(font.Style(), engine::fsBold);
}

TEST(OmegaFont, MeasuresInPointsAtNinetySixDotsPerInch) {
  Screen s;
  TOmegaFont font(&s.screen);
  EXPECT_EQ(font.TextWidth("abc"), 0) << "no font yet";
  font.SetFont("Arial", 12, 0);
  // 12 points are a 16-pixel em; Liberation Sans's line is 18 pixels there.
  EXPECT_EQ(font.TextHeight(""), 18);
  // The height belongs to the face's line, not to the letters: tall letters and the empty string
  // both give 18.
  EXPECT_EQ(font.TextHeight("Tall text"), 18);
  EXPECT_EQ(font.TextWidth(""), 0);
  int previous = 0;
  // Each string extends the one before by a letter, so the widths must grow strictly; starting
  // from 0 also demands a width for the first letter.
  for (const char* text : {"S", "Sc", "Sco", "Score"}) {
    const int w = font.TextWidth(text);
    EXPECT_GT(w, previous) << text;
    previous = w;
  }
  const int small = font.TextWidth("Score");
  font.SetFont("Arial", 24, engine::fsBold);
  EXPECT_GT(font.TextWidth("Score"), small);
  EXPECT_GT(font.TextHeight(""), 18);
}

TEST(OmegaFont, TextOutDrawsOneQuadAtTheTopLeftOutsideTheScreenTransform) {
  Screen s;
  // A screen-wide transform and colour that would move and darken every picture.
  s.screen.OffsetX = 100;
  s.screen.ScaleX = 2;
  s.screen.SetColor(0xFF808080u);
  s.screen.SetBlendMode(1);
  TOmegaFont font(&s.screen);
  font.SetFont("Arial", 20, engine::fsBold);
  // These come after SetFont, which would put them back to 255.
  font.Red = 21;
  font.Green = 16;
  font.Blue = 137;
  font.Alpha = 200;
  s.recorder->Clear(0);
  font.TextOut(300, 200, "Level 3");
  font.TextOutInverted(10, 20, "Level 3");
  ASSERT_EQ(s.recorder->CurrentFrame().size(), 2u);
  // This refers into the recorder's list, so both texts are drawn before it is taken: a later draw
  // could grow the list and move its quads.
  const platform::RecordedQuad& q = s.recorder->CurrentFrame()[0];
  const float w = static_cast<float>(font.TextWidth("Level 3"));
  const float h = static_cast<float>(font.TextHeight("Level 3"));
  // Pixel centres lie on integers: the quad's edges are half a pixel before the first pixel.
  const float expected[4][2] = {
      {299.5f, 199.5f}, {299.5f + w, 199.5f}, {299.5f + w, 199.5f + h}, {299.5f, 199.5f + h}};
  // Corners run clockwise from the top left. Coordinates from 0 to 1 show the whole texture, which
  // must therefore be exactly as large as the measured text, as checked below.
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(q.corners[i].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(q.corners[i].y, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(q.corners[i].u, uv[i][0]) << i;
    EXPECT_FLOAT_EQ(q.corners[i].v, uv[i][1]) << i;
    EXPECT_EQ(q.corners[i].color, engine::MakeColor(21, 16, 137, 200)) << i;
  }
  // The screen is in mode 1, yet the text must carry the blend of mode 0.
  EXPECT_EQ(q.blend, engine::TOmegaScreen::BlendForMode(0));
  EXPECT_EQ(s.screen.BlendModeCache(), 1) << "the screen's blend state is left alone";
  int tw = 0, th = 0;
  ASSERT_TRUE(s.recorder->TextureSize(q.texture, tw, th));
  EXPECT_EQ(tw, static_cast<int>(w));
  EXPECT_EQ(th, static_cast<int>(h));

  const platform::RecordedQuad& inverted = s.recorder->CurrentFrame()[1];
  // Inverting takes each colour channel from 255 and leaves alpha alone: 255 - 21 = 234, 255 - 16
  // = 239, 255 - 137 = 118, and 200 stays.
  EXPECT_EQ(inverted.corners[0].color, engine::MakeColor(234, 239, 118, 200));
  EXPECT_FLOAT_EQ(inverted.corners[0].x, 9.5f);
  EXPECT_EQ(inverted.texture, q.texture) << "one white texture serves both colours";
}

// A frame the game runs without drawing makes no text texture, so the screens' centred texts are
// measured rather than taken from a drawn string: both must agree, or texts would shift by a pixel
// after every frame that was not shown.
TEST(OmegaFont, AStringMeasuresTheSameBeforeAndAfterItIsDrawn) {
  Screen s;
  struct Face {
    const char* name;
    int32_t size;
  };
  const Face faces[] = {{"Arial", 8},  {"Arial", 12},  {"Arial", 13},   {"Arial", 17},  {"Arial", 20},
                        {"Arial", 30}, {"Gungsuh", 9}, {"Gungsuh", 15}, {"Gungsuh", 28}};
  const std::string texts[] = {"Level 1",    "Level 12", "1:00:00",    "0:59:99",
                               "12:07:31",   "Pause",    "Wrong way!", "3/10",
                               "TIME'S UP!", "123456",   "Loading",    "\xC2\xE0\xF1\xFF"};
  for (const Face& face : faces) {
    for (const std::string& text : texts) {
      // A new font for each string starts with an empty cache, so the first width cannot come from
      // a texture drawn earlier.
      TOmegaFont font(&s.screen);
      font.SetFont(face.name, face.size, engine::fsBold);
      const int32_t measured = font.TextWidth(text);
      font.TextOut(0, 0, text);
      EXPECT_EQ(font.TextWidth(text), measured) << face.name << " " << face.size << " \"" << text << "\"";
    }
  }
}

TEST(OmegaFont, NothingIsDrawnWithoutAFontOrADevice) {
  Screen s;
  TOmegaFont unset(&s.screen);
  // A font without a screen must still accept a face, and its TextOut must return without drawing.
  TOmegaFont detached(nullptr);
  detached.SetFont("Arial", 12, 0);
  s.recorder->Clear(0);
  unset.TextOut(0, 0, "text");
  detached.TextOut(0, 0, "text");
  TOmegaFont font(&s.screen);
  font.SetFont("Arial", 12, 0);
  // Face and screen are both present here, so the empty text alone has to keep the frame empty.
  font.TextOut(0, 0, "");
  EXPECT_TRUE(s.recorder->CurrentFrame().empty());
}

TEST(OmegaFont, CyrillicTextRendersInk) {
  Screen s;
  TOmegaFont font(&s.screen);
  font.SetFont("Gungsuh", 15, engine::fsBold);
  s.recorder->Clear(0);
  const std::string cyrillic = "\xCF\xF0\xE8\xE2\xE5\xF2";  // "Привет" in code page 1251
  font.TextOut(50, 60, cyrillic);
  ASSERT_EQ(s.recorder->CurrentFrame().size(), 1u);
  const platform::Image* texels = s.recorder->TextureImage(s.recorder->CurrentFrame()[0].texture);
  ASSERT_NE(texels, nullptr);
  EXPECT_GT(InkPixels(*texels), 40);
  EXPECT_GT(font.TextWidth(cyrillic), font.TextWidth("\xCF"));
  // The bytes are read as code page 1251: the width is that of the UTF-8 text, not of six
  // Latin-1 letters.
  auto face = platform::Font::Open({"Gungsuh", platform::PointsToPixels(15), platform::kFontBold, true});
  int w = 0, h = 0;
  // Measure takes UTF-8, two bytes for each of these letters: twelve bytes for the six letters the
  // font received as one byte each.
  face->Measure("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", w, h);
  EXPECT_EQ(font.TextWidth(cyrillic), w);
}

TEST(OmegaFont, RepeatedStringsReuseTheirTexture) {
  Screen s;
  TOmegaFont font(&s.screen);
  font.SetFont("Arial", 13, engine::fsBold);
  s.recorder->Clear(0);
  for (int frame = 0; frame < 5; ++frame) {
    // Red runs from 0 to 160 in steps of 40. The colour belongs to the quad and not to the
    // texture, so a new colour must not cause a new render.
    font.SetColor(engine::MakeColor(frame * 40, 30, 30, 255));
    font.TextOut(10, 10, "Hello, Player!");
    font.TextOut(10, 40, "Options");
  }
  const auto& quads = s.recorder->CurrentFrame();
  ASSERT_EQ(quads.size(), 10u);
  // The two strings alternate, so even quads are compared with the first quad and odd ones with
  // the second.
  for (size_t i = 2; i < quads.size(); ++i) EXPECT_EQ(quads[i].texture, quads[i % 2].texture) << i;
  EXPECT_NE(quads[0].texture, quads[1].texture);
  EXPECT_EQ(font.Cache().Renders(), 2u);

  // Screens that switch faces each frame keep what they drew in either face.
  font.SetFont("Gungsuh", 9, engine::fsBold);
  font.TextOut(0, 0, "Options");
  font.SetFont("Arial", 13, engine::fsBold);
  font.TextOut(0, 0, "Options");
  // Two renders came from the loop and the third is "Options" in the other face; going back to the
  // first face finds its texture still there.
  EXPECT_EQ(font.Cache().Renders(), 3u);
  EXPECT_EQ(s.recorder->CurrentFrame().back().texture, quads[1].texture);
}

TEST(OmegaFont, TheCacheStaysBoundedAndFreesTexturesOnEvictionAndRelease) {
  Screen s;
  const size_t before = s.recorder->TextureCount();
  {
    // The inner scope destroys the font before the last check counts the textures again.
    TOmegaFont font(&s.screen);
    font.SetFont("Arial", 11, 0);
    const size_t limit = font.Cache().MaxEntries();
    // The strings all differ, so at least 100 of them must be evicted.
    for (size_t i = 0; i < limit + 100; ++i) font.TextOut(0, 0, "Lap time " + std::to_string(i));
    // Not an exact count, because the byte bound may be reached before the entry limit.
    EXPECT_LE(font.Cache().Count(), limit);
    EXPECT_LE(font.Cache().Bytes(), font.Cache().MaxBytes());
    // One texture per entry: an evicted string that kept its texture would make the renderer's
    // count larger.
    EXPECT_EQ(s.recorder->TextureCount(), before + font.Cache().Count());

    // A device reset lets every texture go; drawing afterwards renders again.
    s.screen.ResetDevice();
    EXPECT_EQ(font.Cache().Count(), 0u);
    EXPECT_EQ(s.recorder->TextureCount(), before);
    s.recorder->Clear(0);
    font.TextOut(0, 0, "Lap time 1");
    EXPECT_EQ(s.recorder->CurrentFrame().size(), 1u);
    EXPECT_EQ(s.recorder->TextureCount(), before + 1);
  }
  EXPECT_EQ(s.recorder->TextureCount(), before) << "the destructor frees its textures";
}

TEST(TextTextureCache, DropsTheLeastRecentlyUsedString) {
  // Declared before the caches so that it outlives them, since their textures are made on it.
  platform::RecordingRenderer device;
  auto face = platform::Font::Open({"Arial", 16, 0, true});
  ASSERT_NE(face, nullptr);
  engine::TTextTextureCache cache(3);
  // Peek reports a string that was never rendered as null and does not render it, whereas Find
  // renders on a miss.
  EXPECT_EQ(cache.Peek(*face, "a"), nullptr);
  const auto texture = [&](const char* text) { return cache.Find(device, *face, text)->texture; };
  const auto a = texture("a");
  texture("b");
  texture("c");
  ASSERT_NE(cache.Peek(*face, "b"), nullptr);  // looking does not count as use
  EXPECT_EQ(cache.Peek(*face, "a")->texture, a);
  EXPECT_EQ(texture("a"), a);  // touch "a": now "b" is the oldest
  // The fourth string exceeds the limit of three; the order of use is b, c, a, so b goes.
  texture("d");
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_EQ(device.TextureCount(), 3u);
  EXPECT_EQ(cache.Renders(), 4u);
  texture("a");
  texture("c");
  EXPECT_EQ(cache.Renders(), 4u) << "a and c stayed";
  // Finding a and c again left "d" as the oldest, so bringing b back drops d.
  texture("b");
  EXPECT_EQ(cache.Renders(), 5u) << "b was dropped";

  // The byte bound: room for either line but not for both keeps one string.
  const auto bytes = [&](const char* text) {
    int w = 0, h = 0;
    face->Measure(text, w, h);
    // Four bytes per pixel; the cast comes first so that the product is computed in size_t.
    return static_cast<size_t>(w) * h * 4;
  };
  const size_t first = bytes("wide line");
  const size_t second = bytes("next line");
  // The larger plus the smaller is simply the sum, so the bound is one byte short of both: lines
  // of 1000 and 900 bytes would give 1899. The limit of 100 entries is far off, which leaves the
  // byte bound to decide.
  engine::TTextTextureCache small(100, std::max(first, second) + std::min(first, second) - 1);
  small.Find(device, *face, "wide line");
  small.Find(device, *face, "next line");
  EXPECT_EQ(small.Count(), 1u);
  EXPECT_LE(small.Bytes(), small.MaxBytes());
}

}  // namespace
