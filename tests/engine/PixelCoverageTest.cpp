// Which pixels a drawing covers on the real renderer (SDL's OpenGL renderer on the offscreen
// driver), read back pixel by pixel. The drawing convention puts pixel centres on integer
// coordinates; an edge through a centre covers that pixel on the top and left sides only.

#include "tests/support/ScreenFixture.h"

#include "engine/OmegaBitmapFont.h"
#include "engine/OmegaImageList.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

platform::HeadlessOptions Rasterised() {
  platform::HeadlessOptions options;
  options.rasterise = true;
  return options;
}

// The lit pixels of the back buffer: their bounding box and how many there are.
struct Coverage {
  int top = -1, bottom = -1, left = -1, right = -1;
  int count = 0;
  bool operator==(const Coverage&) const = default;
};

std::string Describe(const Coverage& c) {
  return "rows " + std::to_string(c.top) + ".." + std::to_string(c.bottom) + ", columns " +
         std::to_string(c.left) + ".." + std::to_string(c.right) + ", " + std::to_string(c.count) + " pixels";
}

// Every pixel of the box, and nothing else.
Coverage Box(int left, int top, int right, int bottom) {
  return Coverage{top, bottom, left, right, (right - left + 1) * (bottom - top + 1)};
}

class PixelCoverageTest : public ::testing::Test {
 protected:
  PixelCoverageTest() : fx(Rasterised()) { list.SetOmegaScreen(&fx.screen); }

  void SetUp() override {
    platform::Image probe;
    ASSERT_TRUE(fx.Recorder().ReadPixels(probe)) << "no offscreen OpenGL renderer";
    fx.Recorder().Clear(kOpaqueBlack);
  }

  Coverage Lit() {
    platform::Image image;
    EXPECT_TRUE(fx.Recorder().ReadPixels(image));
    Coverage c;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if ((image.At(x, y) & 0x00808080u) == 0) continue;  // no channel at half or above
        if (c.count++ == 0) c.top = c.bottom = y, c.left = c.right = x;
        c.top = std::min(c.top, y);
        c.bottom = std::max(c.bottom, y);
        c.left = std::min(c.left, x);
        c.right = std::max(c.right, x);
      }
    }
    fx.Recorder().Clear(kOpaqueBlack);
    return c;
  }

  engine::TImageListItem* AddWhite(const std::string& name, int width, int height) {
    engine::TImageListItem* item = list.ImageList().Add();
    item->Name = name;
    engine::TPicture picture;
    picture.SetGraphic(test_support::SolidImage(width, height, kWhite));
    item->SetPicture(picture);
    return item;
  }

  test_support::ScreenFixture fx;
  engine::TOmegaImageList list;
};

TEST_F(PixelCoverageTest, QuadEdgesOnPixelCentresCoverTopAndLeftOnly) {
  const struct {
    float left, top, right, bottom;
    Coverage want;
  } cases[] = {
      {50, 300, 60, 305.5f, Box(50, 300, 59, 305)},         // top on centres, bottom between rows
      {50, 300, 60, 305, Box(50, 300, 59, 304)},            // both on centres
      {49.5f, 299.5f, 60, 305, Box(50, 300, 59, 304)},      // the core's half-pixel-out corners
      {0, 0, 3, 2, Box(0, 0, 2, 1)},                        // at the window's top-left corner
      {796.5f, 596.5f, 800, 600, Box(797, 597, 799, 599)},  // and at its bottom-right corner
  };
  for (const auto& c : cases) {
    const platform::Vertex corners[4] = {
        {c.left, c.top, kWhite, 0, 0},
        {c.right, c.top, kWhite, 1, 0},
        {c.right, c.bottom, kWhite, 1, 1},
        {c.left, c.bottom, kWhite, 0, 1},
    };
    fx.Recorder().DrawQuad(corners, 0, platform::BlendState{});
    const Coverage got = Lit();
    EXPECT_EQ(got, c.want) << c.left << ", " << c.top << " to " << c.right << ", " << c.bottom << ": "
                           << Describe(got);
  }
}

TEST_F(PixelCoverageTest, TileCoversItsOwnRowsAndColumns) {
  // A w x h tile drawn at (x, y) covers columns x .. x + w - 1 and rows y .. y + h - 1.
  const struct {
    int width, height, x, y;
  } cases[] = {{6, 5, 100, 200}, {1, 1, 10, 20}, {32, 32, 0, 0}, {7, 3, 793, 597}};
  for (const auto& c : cases) {
    engine::TImageListItem* item =
        AddWhite(std::to_string(c.width) + "x" + std::to_string(c.height), c.width, c.height);
    list.BuildAll();
    item->Draw(c.x, c.y, 0);
    const Coverage got = Lit();
    EXPECT_EQ(got, Box(c.x, c.y, c.x + c.width - 1, c.y + c.height - 1))
        << c.width << "x" << c.height << " at " << c.x << ", " << c.y << ": " << Describe(got);
  }
}

TEST_F(PixelCoverageTest, BitmapFontGlyphKeepsItsTopRow) {
  // 9 x 14 glyph cells; a glyph's quad runs from its top-left corner to half a pixel past the cell.
  constexpr int kCellW = 9, kCellH = 14;
  engine::TImageListItem* glyphs = AddWhite("glyphs", 16 * kCellW, 8 * kCellH);
  glyphs->SetTileWidth(kCellW);
  glyphs->SetTileHeight(kCellH);
  list.BuildAll();
  engine::TOmegaBitmapFont font(&fx.screen);
  font.SetOmegaImageList(&list);
  // The screen hands its device to the font as it does after creating the device.
  fx.screen.ResetDevice();
  fx.Recorder().Clear(kOpaqueBlack);
  font.TextOut(300, 100, "!", 0);
  const Coverage got = Lit();
  EXPECT_EQ(got, Box(300, 100, 300 + kCellW, 100 + kCellH)) << Describe(got);
}

}  // namespace
