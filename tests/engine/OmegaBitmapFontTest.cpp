#include "tests/support/ScreenFixture.h"

#include "engine/Color.h"
#include "engine/OmegaBitmapFont.h"
#include "engine/OmegaImageList.h"
#include "platform/Codepage.h"
#include "platform/Font.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::TBitmapFontPositionMode;
using engine::TOmegaBitmapFont;

// Glyph tiles of 9 x 14 pixels, 16 to a row, 8 rows: 128 tiles in a 144 x 112 picture, so the
// texture is 256 x 128.
constexpr int kTileW = 9;
constexpr int kTileH = 14;
constexpr int kCols = 16;
constexpr int kRows = 8;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// What a white vertex becomes after the screen's colour rule (k * 255 div 256).
constexpr uint32_t kSubmittedWhite = 0xFEFEFEFEu;

class BitmapFontTest : public ::testing::Test {
 protected:
  BitmapFontTest() {
    list.SetOmegaScreen(&fx.screen);
    AddGlyphs("font", kCols * kTileW, kRows * kTileH);
    font.SetOmegaImageList(&list);
    // The screen restores its components after a reset as it does after creating the device.
    fx.screen.ResetDevice();
  }

  engine::TImageListItem* AddGlyphs(const std::string& name, int width, int height) {
    engine::TImageListItem* item = list.ImageList().Add();
    item->Name = name;
    engine::TPicture picture;
    picture.SetGraphic(test_support::SolidImage(width, height, kWhite));
    item->SetPicture(picture);
    item->SetTileWidth(kTileW);
    item->SetTileHeight(kTileH);
    return item;
  }

  const std::vector<platform::RecordedQuad>& Draw(int x, int y, const std::string& text, int blendMode = 0) {
    fx.Recorder().Clear(0);
    font.TextOut(x, y, text, blendMode);
    return fx.Recorder().CurrentFrame();
  }

  std::vector<float> Lefts(const std::vector<platform::RecordedQuad>& quads) {
    std::vector<float> lefts;
    for (const auto& q : quads) lefts.push_back(q.corners[0].x);
    return lefts;
  }

  test_support::ScreenFixture fx;
  engine::TOmegaImageList list;
  TOmegaBitmapFont font{&fx.screen};
};

TEST(BitmapFontCharacters, TheDefaultStringIsTheCodePageOrder) {
  const std::string& d = TOmegaBitmapFont::DefaultCharacters();
  ASSERT_EQ(d.size(), 161u);
  const std::string utf8 = platform::Cp1251ToUtf8(d);
  // The Latin letters come after the original 109, which keep their places.
  const std::string expected =
      " !\"#$%&'()*+,-./0123456789:;<=>?@"
      "ЯФЙЦЫЧСВУКАМИПЕНРТЬОГШЛБЮДЩЗЖЁЪХЭ"
      "[\\]^_`"
      "йфячыцувсмакепитрнгоьблшщдюжзёъхэ"
      "{|}~"
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
      "abcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(utf8, expected);
}

TEST_F(BitmapFontTest, SetCharactersMapsEachCodeToItsFirstPosition) {
  font.SetCharacters("");
  EXPECT_EQ(font.Characters(), TOmegaBitmapFont::DefaultCharacters());
  struct Case {
    uint8_t code;
    int entry;
  };
  const Case defaults[] = {{' ', 0},   {'!', 1},    {'@', 32},  {0xDF, 33}, {0xDD, 65}, {'[', 66},  {'`', 71},
                           {0xE9, 72}, {0xB8, 101}, {'~', 108}, {'A', 109}, {'z', 160}, {0xA4, -1}, {10, -1}};
  for (const Case& c : defaults) EXPECT_EQ(font.CharMap(c.code), c.entry) << int(c.code);

  font.SetCharacters("ABA C\x01");
  const Case repeated[] = {{'A', 0}, {'B', 1}, {' ', 3}, {'C', 4}, {1, 5}, {'D', -1}};
  for (const Case& c : repeated) EXPECT_EQ(font.CharMap(c.code), c.entry) << int(c.code);

  font.SetCharacters("XY");
  EXPECT_EQ(font.CharMap(' '), 0) << "the space is always drawable";
}

TEST_F(BitmapFontTest, CharactersPastTheLastGlyphEntryAreNotDrawable) {
  // 300 characters: 'A' repeated, then 'B' and 'C' at positions 300 and 301, beyond the 256 glyph
  // entries; 'Z' at 255 is the last one that still has an entry.
  std::string text(300, 'A');
  text[255] = 'Z';
  text += "BC";
  font.SetCharacters(text);
  EXPECT_EQ(font.Characters(), text);
  EXPECT_EQ(font.CharMap('A'), 0);
  EXPECT_EQ(font.CharMap('Z'), 255);
  // Checked before drawing: an entry of 300 would index past the glyph tables.
  ASSERT_EQ(font.CharMap('B'), -1);
  ASSERT_EQ(font.CharMap('C'), -1);
  // The space, not listed, falls back to the first glyph as for a short string.
  EXPECT_EQ(font.CharMap(' '), 0);
  // They draw nothing and take no width, like any character without a glyph.
  EXPECT_EQ(Draw(0, 0, "BC").size(), 0u);
  EXPECT_EQ(Draw(0, 0, "AZB").size(), 2u);
}

TEST_F(BitmapFontTest, ImageIndexSetsCellsAndTileCoordinates) {
  EXPECT_EQ(font.FontName(), "font");
  EXPECT_FALSE(font.BuiltFromFont());
  EXPECT_EQ(font.CharWidth(), kTileW);
  EXPECT_EQ(font.CharHeight(), kTileH);
  struct Case {
    int entry;
    int left, top;  // tile corner in texels
  };
  const Case cases[] = {{0, 0, 0},
                        {1, 9, 0},
                        {15, 135, 0},
                        {16, 0, 14},
                        {108, 108, 84},
                        {127, 135, 98},
                        // past the last tile: the position just after it
                        {128, 0, 112},
                        {255, 0, 112}};
  for (const Case& c : cases) {
    const auto& uv = font.CharUV(c.entry);
    EXPECT_FLOAT_EQ(uv.left, c.left / 256.0f) << c.entry;
    EXPECT_FLOAT_EQ(uv.top, c.top / 128.0f) << c.entry;
    EXPECT_FLOAT_EQ(uv.right, (c.left + kTileW) / 256.0f) << c.entry;
    EXPECT_FLOAT_EQ(uv.bottom, (c.top + kTileH) / 128.0f) << c.entry;
    EXPECT_EQ(font.CharSize(c.entry).width, kTileW);
    EXPECT_EQ(font.CharSize(c.entry).height, kTileH);
  }

  // Negative indices and indices past the list change nothing.
  font.SetOmegaImageIndex(-1);
  EXPECT_EQ(font.OmegaImageIndex(), 0);
  font.SetOmegaImageIndex(5);
  EXPECT_EQ(font.OmegaImageIndex(), 5);
  EXPECT_EQ(font.FontName(), "font");
  // A picture narrower than one tile has no columns: every tile sits at the origin.
  AddGlyphs("narrow", kTileW - 1, kTileH);
  font.SetOmegaImageIndex(1);
  EXPECT_EQ(font.FontName(), "narrow");
  EXPECT_FLOAT_EQ(font.CharUV(7).left, 0.0f);
  EXPECT_FLOAT_EQ(font.CharUV(7).top, 0.0f);
}

TEST_F(BitmapFontTest, OneQuadPerCharacterWithTheHalfPixelRule) {
  const auto& quads = Draw(100, 50, "!!");
  ASSERT_EQ(quads.size(), 2u);
  const float expected[4][2] = {{100, 50}, {109.5f, 50}, {109.5f, 64.5f}, {100, 64.5f}};
  const auto& uv = font.CharUV(1);
  const float uvs[4][2] = {
      {uv.left, uv.top}, {uv.right, uv.top}, {uv.right, uv.bottom}, {uv.left, uv.bottom}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(quads[0].corners[i].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(quads[0].corners[i].y, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(quads[0].corners[i].u, uvs[i][0]) << i;
    EXPECT_FLOAT_EQ(quads[0].corners[i].v, uvs[i][1]) << i;
    EXPECT_EQ(quads[0].corners[i].color, kSubmittedWhite) << i;
  }
  EXPECT_EQ(quads[0].texture, list.ImageList().Items(0)->Texture());
  EXPECT_FLOAT_EQ(quads[1].corners[0].x, 109);
}

TEST_F(BitmapFontTest, AdvanceSpacingCarriageReturnsAndUnmappedCharacters) {
  struct Case {
    const char* text;
    int spacing;
    std::vector<std::pair<float, float>> topLefts;
  };
  const Case cases[] = {
      // Spaces advance without a quad.
      {"! !", 0, {{100, 50}, {118, 50}}},
      {"! !", 3, {{100, 50}, {124, 50}}},
      // A carriage return starts again at the X of the call, one cell plus LineSpace lower.
      {"!!\r!", 0, {{100, 50}, {109, 50}, {100, 74}}},
      {"!\r\r!", 2, {{100, 50}, {100, 98}}},
      // Characters outside the string (a line feed too) draw nothing and do not advance.
      {"!\xA4\n!", 0, {{100, 50}, {109, 50}}},
  };
  for (const Case& c : cases) {
    font.Spacing = c.spacing;
    const auto& quads = Draw(100, 50, c.text);
    ASSERT_EQ(quads.size(), c.topLefts.size()) << c.text;
    for (size_t i = 0; i < quads.size(); ++i) {
      EXPECT_FLOAT_EQ(quads[i].corners[0].x, c.topLefts[i].first) << c.text << " #" << i;
      EXPECT_FLOAT_EQ(quads[i].corners[0].y, c.topLefts[i].second) << c.text << " #" << i;
    }
  }
}

TEST_F(BitmapFontTest, SpacingWidensTheDrawnStringButNotTextWidth) {
  font.Spacing = 3;
  const std::string text = "!!!!";
  const auto& quads = Draw(0, 0, text);
  ASSERT_EQ(quads.size(), 4u);
  // The pen ends one spacing after the last cell: four cells of 9 plus 4 x 3.
  const float penEnd = quads.back().corners[0].x + kTileW + font.Spacing;
  EXPECT_FLOAT_EQ(penEnd, 48);
  EXPECT_EQ(font.TextWidth(text), 36);
}

TEST_F(BitmapFontTest, MeasuringRoundsEachCharacterTiesToEven) {
  EXPECT_EQ(font.TextWidth(""), 1);
  EXPECT_EQ(font.TextWidth("\xA4"), 1) << "unmapped characters count 0";
  EXPECT_EQ(font.TextWidth("!!!"), 27);
  font.ScaleX = 0.5f;  // 4.5 per character rounds to 4
  EXPECT_EQ(font.TextWidth("!!!"), 12);
  struct Case {
    float scaleY;
    int height;
  };
  const Case cases[] = {{1, 14}, {1.25f, 18}, {0.75f, 10}, {0.5f, 7}, {0.01f, 1}, {0, 1}};
  for (const Case& c : cases) {
    font.ScaleY = c.scaleY;
    EXPECT_EQ(font.TextHeight(""), c.height) << c.scaleY;
    EXPECT_EQ(font.TextHeight("long text"), c.height) << c.scaleY;
  }
}

TEST_F(BitmapFontTest, CenterModeUsesTheCellWidthTimesTheCharacterCount) {
  font.PositionMode = TBitmapFontPositionMode::pmCenter;
  // 100 - 3 * 4.5 = 86.5 -> 86 and 50 - 14 / 4 = 46.5 -> 46 (ties to even).
  auto quads = Draw(100, 50, "!!!");
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_FLOAT_EQ(quads[0].corners[0].x, 86);
  EXPECT_FLOAT_EQ(quads[0].corners[0].y, 46);
  // Unmapped characters still count: the anchor moves, the drawing does not grow.
  quads = Draw(100, 50, "!!!\xA4\xA4");
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_FLOAT_EQ(quads[0].corners[0].x, 78);
}

TEST_F(BitmapFontTest, ColourScaleRotationAndBlendMode) {
  font.SetRed(21);
  font.SetBlue(137);
  font.SetGreen(16);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(font.VertexColors()[i], engine::MakeColor(21, 16, 137, 255));
  auto quads = Draw(100, 50, "!", 2);
  ASSERT_EQ(quads.size(), 1u);
  // The screen's colour rule: k * 255 div 256.
  EXPECT_EQ(quads[0].corners[0].color, engine::MakeColor(20, 15, 136, 254));
  EXPECT_EQ(quads[0].blend, engine::TOmegaScreen::BlendForMode(2));
  EXPECT_EQ(fx.screen.BlendModeCache(), 2);
  Draw(100, 50, "!", -1);
  EXPECT_EQ(fx.screen.BlendModeCache(), 2) << "-1 keeps the blend mode";

  // TextOutEx: its own colour, scale about (X + CenterX, Y + CenterY).
  fx.Recorder().Clear(0);
  font.CenterX = 10;
  font.TextOutEx(100, 50, 0, 2, 3, 0xFF000000u, "!!", 0);
  quads = fx.Recorder().CurrentFrame();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1].corners[2].color, 0xFE000000u);
  EXPECT_FLOAT_EQ(quads[0].corners[0].x, 110 + 2 * (100 - 110));
  EXPECT_FLOAT_EQ(quads[1].corners[0].x, 110 + 2 * (109 - 110));
  EXPECT_FLOAT_EQ(quads[1].corners[2].y, 50 + 3 * 14.5f);

  // CharRotation turns each character about the centre of its 9 x 14 cell (104.5, 57), not of the
  // half-pixel larger quad: half a turn puts the top-left corner at (109, 64).
  font.CharRotation = 180;
  quads = Draw(100, 50, "!");
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(quads[0].corners[0].x, 109.0f, 1e-4);
  EXPECT_NEAR(quads[0].corners[0].y, 64.0f, 1e-4);
  EXPECT_NEAR(quads[0].corners[2].x, 99.5f, 1e-4);
  EXPECT_NEAR(quads[0].corners[2].y, 49.5f, 1e-4);
}

// Lays the characters out the way BuildFromFont must (measured cells, two free pixels around each,
// a new row when a cell would reach the edge) and compares every entry.
void ExpectLayout(const TOmegaBitmapFont& font, const platform::Font& face, const std::string& chars,
                  int side, bool italic) {
  int x = 0, y = 0;
  for (const char ch : chars) {
    const auto code = static_cast<uint8_t>(ch);
    int w = 0, h = 0;
    face.Measure(platform::Cp1251ToUtf8(std::string(1, ch)), w, h);
    if (italic) {
      w += 1;
      h += 2;
    }
    if (x + w + 2 > side) {
      x = 0;
      y += h + 2;
    }
    ASSERT_EQ(font.CharMap(code), code);
    EXPECT_EQ(font.CharSize(code).width, w) << int(code);
    EXPECT_EQ(font.CharSize(code).height, h) << int(code);
    const auto& uv = font.CharUV(code);
    const int right = italic ? x + w - 1 : x + w + 1;
    EXPECT_FLOAT_EQ(uv.left, float(x) / side) << int(code);
    EXPECT_FLOAT_EQ(uv.top, float(y) / side) << int(code);
    EXPECT_FLOAT_EQ(uv.right, float(right) / side) << int(code);
    EXPECT_FLOAT_EQ(uv.bottom, float(y + h + 1) / side) << int(code);
    x += w + 2;
  }
}

TEST_F(BitmapFontTest, BuildFromFontLaysGlyphsOutInRows) {
  const std::string& chars = TOmegaBitmapFont::DefaultCharacters();
  font.BuildFromFont("Gungsuh", chars, 28, 0);
  ASSERT_TRUE(font.BuiltFromFont());
  EXPECT_EQ(font.FontName(), "Gungsuh");
  EXPECT_EQ(font.FontTextureWidth(), 512);
  auto face = platform::Font::Open({"Gungsuh", platform::PointsToPixels(28), 0, true});
  int w = 0, h = 0;
  face->Measure("a", w, h);
  EXPECT_EQ(font.CharWidth(), w);
  EXPECT_EQ(font.CharHeight(), h);
  ExpectLayout(font, *face, chars, 512, false);
  // The first character sits in the corner; at this size the glyphs need several rows.
  EXPECT_FLOAT_EQ(font.CharUV(' ').left, 0);
  EXPECT_GT(font.CharUV('~').top, 0);

  font.BuildFromFont("Arial", "AWjf", 30, engine::bfItalic);
  auto italic = platform::Font::Open({"Arial", platform::PointsToPixels(30), platform::kFontItalic, true});
  ExpectLayout(font, *italic, "AWjf", 512, true);
  // Characters left out of the string draw nothing and take no width; the space still advances.
  EXPECT_EQ(font.CharMap('B'), -1);
  EXPECT_EQ(font.TextWidth("B"), 1);
  EXPECT_EQ(font.CharMap(' '), ' ');
  EXPECT_EQ(font.CharSize(' ').width, font.CharWidth());
}

TEST_F(BitmapFontTest, BuildFromFontTextureSides) {
  struct Case {
    int size;
    int flags;
    int side;
  };
  const Case cases[] = {
      {12, 0, 256},
      {16, 0, 256},
      {21, 0, 512},
      {24, 0, 512},
      {40, 0, 512},
      {41, 0, 1024},
      {48, 0, 1024},
      // Fixed cells: the smallest power of two not below the rounded root of count * 2 * (size + 1)^2.
      {12, engine::bfFixedCells, 256},   // root of 36842 is 191.9
      {24, engine::bfFixedCells, 512},   // 369.1
      {48, engine::bfFixedCells, 1024},  // 723.5
  };
  // The 109 characters before the Latin letters: with all 161 some of these sizes outgrow the rule
  // (that growth has its own test).
  const std::string chars = TOmegaBitmapFont::DefaultCharacters().substr(0, 109);
  for (const Case& c : cases) {
    font.BuildFromFont("Arial", chars, c.size, c.flags);
    EXPECT_EQ(font.FontTextureWidth(), c.side) << c.size << "/" << c.flags;
    EXPECT_EQ(font.FontTextureHeight(), c.side) << c.size << "/" << c.flags;
    int w = 0, h = 0;
    ASSERT_TRUE(fx.Recorder().TextureSize(font.FontTexture(), w, h));
    EXPECT_EQ(w, c.side);
    EXPECT_EQ(h, c.side);
  }
}

TEST_F(BitmapFontTest, FixedCellsAndQualityFlags) {
  const std::string& chars = TOmegaBitmapFont::DefaultCharacters();
  font.BuildFromFont("Arial", chars, 24, engine::bfFixedCells | engine::bfDefaultQuality | engine::bfBold);
  auto face = platform::Font::Open({"Arial", platform::PointsToPixels(24), platform::kFontBold, false});
  int w = 0, h = 0;
  face->Measure("W", w, h);
  EXPECT_EQ(font.CharWidth(), w);
  EXPECT_EQ(font.CharHeight(), h);
  for (uint8_t code : {uint8_t{' '}, uint8_t{'!'}, uint8_t{'.'}, uint8_t{0xC6}, uint8_t{'~'}}) {
    EXPECT_EQ(font.CharSize(code).width, w) << int(code);
    EXPECT_EQ(font.CharSize(code).height, h) << int(code);
  }
  EXPECT_FLOAT_EQ(font.CharUV('!').left, float(w + 2) / font.FontTextureWidth());
  // Without antialiasing every texel is either ink or nothing.
  const platform::Image* texels = fx.Recorder().TextureImage(font.FontTexture());
  ASSERT_NE(texels, nullptr);
  int ink = 0;
  for (uint32_t p : texels->pixels) {
    const uint32_t a = p >> 24;
    EXPECT_TRUE(a == 0 || a == 255) << a;
    ink += a != 0 ? 1 : 0;
  }
  EXPECT_GT(ink, 0);
}

TEST_F(BitmapFontTest, TheTextureGrowsWhenTheGlyphsDoNotFit) {
  struct Case {
    const char* family;
    std::string chars;
    int size;
    int flags;
    int side;
  };
  const std::string& all = TOmegaBitmapFont::DefaultCharacters();
  const Case cases[] = {
      // The game's own fonts fit as the rule sizes them.
      {"Gungsuh", all, 28, 0, 512},
      {"Gungsuh", all, 14, 0, 256},
      {"Arial", all, 12, engine::bfBold, 256},
      // The rule gives 256, but eight rows of 33 pixels do not fit into it.
      {"Arial", all, 20, engine::bfItalic, 512},
      // Three fixed cells of 31 x 36: 3 * 2 * 25^2 gives 64, too small for two of them.
      {"Arial", "123", 24, engine::bfFixedCells | engine::bfBold, 128},
  };
  for (const Case& c : cases) {
    font.BuildFromFont(c.family, c.chars, c.size, c.flags);
    EXPECT_EQ(font.FontTextureWidth(), c.side) << c.family << " " << c.size;
    for (const char ch : c.chars) {
      const auto code = static_cast<uint8_t>(ch);
      EXPECT_EQ(font.CharMap(code), code) << c.family << " " << c.size << " char " << int(code);
      EXPECT_LE(font.CharUV(code).bottom, 1.0f) << c.family << " " << c.size << " char " << int(code);
    }
  }
}

TEST_F(BitmapFontTest, BuiltGlyphsDrawFromTheFontTexture) {
  font.BuildFromFont("Arial", TOmegaBitmapFont::DefaultCharacters(), 14, 0);
  const auto& quads = Draw(10, 20, "1 2");
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].texture, font.FontTexture());
  const auto& a = font.CharSize('1');
  EXPECT_FLOAT_EQ(quads[0].corners[2].x, 10 + a.width + 0.5f);
  EXPECT_FLOAT_EQ(quads[0].corners[2].y, 20 + a.height + 0.5f);
  EXPECT_FLOAT_EQ(quads[1].corners[0].x, 10 + a.width + font.CharSize(' ').width);
  // Glyphs really are in the texture: the cell of "1" holds ink.
  const platform::Image* texels = fx.Recorder().TextureImage(font.FontTexture());
  ASSERT_NE(texels, nullptr);
  const auto& uv = font.CharUV('1');
  const int side = font.FontTextureWidth();
  int ink = 0;
  for (int y = int(uv.top * side); y < int(uv.bottom * side); ++y) {
    for (int x = int(uv.left * side); x < int(uv.right * side); ++x) ink += (texels->At(x, y) >> 24) != 0;
  }
  EXPECT_GT(ink, 10);
}

TEST_F(BitmapFontTest, ADeviceResetFallsBackToTheImageListGlyphs) {
  const size_t textures = fx.Recorder().TextureCount();
  font.BuildFromFont("Gungsuh", "", 28, 0);
  ASSERT_TRUE(font.BuiltFromFont());
  EXPECT_EQ(font.Characters(), TOmegaBitmapFont::DefaultCharacters()) << "an empty list means the default";
  EXPECT_EQ(fx.Recorder().TextureCount(), textures + 1);

  fx.screen.ResetDevice();
  EXPECT_FALSE(font.BuiltFromFont());
  EXPECT_EQ(font.FontName(), "font");
  EXPECT_EQ(font.FontTexture(), 0u);
  EXPECT_EQ(fx.Recorder().TextureCount(), textures) << "the rendered texture is freed";
  EXPECT_EQ(font.CharWidth(), kTileW);
  const auto& quads = Draw(0, 0, "!");
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture, list.ImageList().Items(0)->Texture());
}

TEST(BitmapFontWithoutList, RestoreRendersBoldTwelvePointArial) {
  test_support::ScreenFixture fx;
  TOmegaBitmapFont font(&fx.screen);
  fx.screen.ResetDevice();
  EXPECT_TRUE(font.BuiltFromFont());
  EXPECT_EQ(font.FontName(), "Arial");
  EXPECT_EQ(font.FontTextureWidth(), 256);
  EXPECT_EQ(font.LineSpace, 10);
  auto face = platform::Font::Open({"Arial", 16, platform::kFontBold, true});
  int w = 0, h = 0;
  face->Measure("a", w, h);
  EXPECT_EQ(font.CharWidth(), w);
  EXPECT_EQ(font.CharHeight(), h);
  fx.Recorder().Clear(0);
  font.TextOut(0, 0, "42", 0);
  EXPECT_EQ(fx.Recorder().CurrentFrame().size(), 2u);
}

TEST(BitmapFontWithoutList, NothingIsDrawnBeforeTheDeviceRestore) {
  test_support::ScreenFixture fx;
  TOmegaBitmapFont font(&fx.screen);
  fx.Recorder().Clear(0);
  font.TextOut(0, 0, "text", 0);
  EXPECT_TRUE(fx.Recorder().CurrentFrame().empty());
  EXPECT_EQ(font.TextWidth("text"), 1);
}

}  // namespace
