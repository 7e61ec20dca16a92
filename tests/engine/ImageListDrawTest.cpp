// The image-list draw operations as the device sees them: corners, colours, texture coordinates,
// texture and blend factors of the recorded quads.

#include "tests/support/ScreenFixture.h"

#include "engine/Color.h"
#include "engine/OmegaImageList.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using engine::TImageListItem;
using platform::BlendFactor;
using platform::BlendState;
using platform::RecordedQuad;

struct Corner {
  float x, y, u, v;
};

// Each channel of a colour as the screen passes it on (k * 255 div 256 with a white screen).
uint32_t Submitted(uint32_t argb) {
  auto channel = [&](int shift) { return ((argb >> shift) & 0xFFu) * 255u / 256u; };
  return engine::MakeColor(channel(16), channel(8), channel(0), channel(24));
}

class ImageListDrawTest : public ::testing::Test {
 protected:
  ImageListDrawTest() {
    list.SetOmegaScreen(&fx.screen);
    // 48 x 24 pixels in two 24 x 24 tiles, on a 64 x 32 texture.
    item = list.ImageList().Add();
    item->Name = "tiles";
    engine::TPicture picture;
    picture.SetGraphic(test_support::SolidImage(48, 24, 0xFFFFFFFF));
    item->SetPicture(picture);
    item->SetTileWidth(24);
    list.BuildAll();
  }

  const RecordedQuad& Last() {
    EXPECT_FALSE(fx.Recorder().CurrentFrame().empty());
    return fx.Recorder().CurrentFrame().back();
  }

  void ExpectCorners(const RecordedQuad& quad, const Corner (&expected)[4], const std::string& what) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(quad.corners[i].x, expected[i].x) << what << " corner " << i;
      EXPECT_FLOAT_EQ(quad.corners[i].y, expected[i].y) << what << " corner " << i;
      EXPECT_FLOAT_EQ(quad.corners[i].u, expected[i].u) << what << " corner " << i;
      EXPECT_FLOAT_EQ(quad.corners[i].v, expected[i].v) << what << " corner " << i;
    }
  }

  test_support::ScreenFixture fx;
  engine::TOmegaImageList list;
  TImageListItem* item = nullptr;
};

TEST_F(ImageListDrawTest, DrawPicksTheTile) {
  ASSERT_EQ(item->TextureWidth(), 64);
  ASSERT_EQ(item->TextureHeight(), 32);
  // Left and top edges half a pixel out, right and bottom on the integer corner.
  const struct {
    int pattern;
    Corner corners[4];
  } cases[] = {
      {0, {{9.5f, 19.5f, 0, 0}, {34, 19.5f, 0.375f, 0}, {34, 44, 0.375f, 0.75f}, {9.5f, 44, 0, 0.75f}}},
      {1,
       {{9.5f, 19.5f, 0.375f, 0}, {34, 19.5f, 0.75f, 0}, {34, 44, 0.75f, 0.75f}, {9.5f, 44, 0.375f, 0.75f}}},
      // Past the last tile: the last tile.
      {7,
       {{9.5f, 19.5f, 0.375f, 0}, {34, 19.5f, 0.75f, 0}, {34, 44, 0.75f, 0.75f}, {9.5f, 44, 0.375f, 0.75f}}},
      // -1: the whole picture on a tile-sized quad.
      {-1, {{9.5f, 19.5f, 0, 0}, {34, 19.5f, 0.75f, 0}, {34, 44, 0.75f, 0.75f}, {9.5f, 44, 0, 0.75f}}},
  };
  for (const auto& c : cases) {
    item->Draw(10, 20, c.pattern);
    const RecordedQuad& quad = Last();
    ExpectCorners(quad, c.corners, "pattern " + std::to_string(c.pattern));
    EXPECT_EQ(quad.texture, item->Texture());
    EXPECT_EQ(quad.blend, (BlendState{BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}));
    for (const auto& corner : quad.corners) EXPECT_EQ(corner.color, 0xFEFEFEFEu);
  }
}

TEST_F(ImageListDrawTest, ColoursMirrorsAndRectangles) {
  const uint32_t c1 = 0xFF102030, c2 = 0x80405060, c3 = 0x40708090, c4 = 0x20A0B0C0;
  item->DrawSprite(10, 20, 0, 0, 0, 1, 1, c1, c2, c3, c4, false, false, 0, 0);
  const uint32_t corners[] = {c1, c2, c3, c4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Last().corners[i].color, Submitted(corners[i])) << i;

  // Mirroring hands the stored corners to the vertices in flipped order.
  const struct {
    bool mirrorY, mirrorX;
    float u[4], v[4];
  } flips[] = {
      {false, false, {0, 0.375f, 0.375f, 0}, {0, 0, 0.75f, 0.75f}},
      {false, true, {0.375f, 0, 0, 0.375f}, {0, 0, 0.75f, 0.75f}},
      {true, false, {0, 0.375f, 0.375f, 0}, {0.75f, 0.75f, 0, 0}},
      {true, true, {0.375f, 0, 0, 0.375f}, {0.75f, 0.75f, 0, 0}},
  };
  for (const auto& f : flips) {
    item->DrawTinted(0, 0, 0, 0, 0, 1, 1, 0xFF804020, f.mirrorY, f.mirrorX, 0, 0);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(Last().corners[i].u, f.u[i]) << f.mirrorY << f.mirrorX << " corner " << i;
      EXPECT_FLOAT_EQ(Last().corners[i].v, f.v[i]) << f.mirrorY << f.mirrorX << " corner " << i;
      EXPECT_EQ(Last().corners[i].color, Submitted(0xFF804020));
    }
  }

  item->DrawStretch({5, 6, 105, 56}, 10, 20, 0, 0, 0, 1, 1, 10, 20, 30, 40, false, false, 1, 0);
  ExpectCorners(Last(),
                {{14.5f, 25.5f, 0.375f, 0},
                 {115, 25.5f, 0.75f, 0},
                 {115, 76, 0.75f, 0.75f},
                 {14.5f, 76, 0.375f, 0.75f}},
                "stretch");
  EXPECT_EQ(Last().corners[0].color, Submitted(engine::MakeColor(10, 20, 30, 40)));

  item->DrawRegion({8, 4, 24, 20}, 10, 20, 0, 0, 0, 1, 1, 255, 255, 255, 255, false, false, 0);
  ExpectCorners(Last(),
                {{9.5f, 19.5f, 0.125f, 0.125f},
                 {26, 19.5f, 0.375f, 0.125f},
                 {26, 36, 0.375f, 0.625f},
                 {9.5f, 36, 0.125f, 0.625f}},
                "region");
}

TEST_F(ImageListDrawTest, RotationAndScaleAboutTheTileCentre) {
  // A quarter turn about the middle of a 24 x 24 tile at the origin (pivot 12, 12): the top-left
  // vertex (-0.5, -0.5) goes to (24.5, -0.5). Scale 0 is drawn as 1.
  item->DrawEx(0, 0, 90, 0.5f, 0.5f, 0, 0, 255, 255, 255, 255, false, 0, 0);
  EXPECT_NEAR(Last().corners[0].x, 24.5f, 1e-4);
  EXPECT_NEAR(Last().corners[0].y, -0.5f, 1e-4);
  // Twice the size about the top-left corner.
  item->DrawTinted(0, 0, 0, 0, 0, 2, 2, 0xFFFFFFFF, false, false, 0, 0);
  EXPECT_FLOAT_EQ(Last().corners[2].x, 48);
  EXPECT_FLOAT_EQ(Last().corners[2].y, 48);
}

TEST_F(ImageListDrawTest, AdditiveDrawingAndTheBlendCache) {
  const BlendState normal{BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha};
  const BlendState additive{BlendFactor::SrcAlpha, BlendFactor::One};
  const BlendState mode3{BlendFactor::SrcColor, BlendFactor::InvSrcColor};
  ASSERT_EQ(fx.screen.BlendModeCache(), 0);
  // Each step: what is drawn, then the factors it was drawn with and the cache after it.
  const struct {
    const char* what;
    int kind;  // 0 DrawEx additive, 1 DrawEx not additive, 2 Draw (mode 0), 3 DrawTinted with mode -1
    int blendMode;
    BlendState blend;
    int cache;
  } steps[] = {
      {"additive, cached mode", 0, 0, additive, 0},
      {"plain draw, mode still cached", 2, 0, additive, 0},
      {"not additive", 1, 0, normal, 0},
      {"additive, another mode", 0, 3, mode3, 3},
      {"mode -1 keeps the factors", 3, -1, mode3, 3},
      {"back to mode 0", 2, 0, normal, 0},
  };
  for (const auto& s : steps) {
    switch (s.kind) {
      case 0:
        item->DrawEx(0, 0, 0, 0, 0, 1, 1, 255, 255, 255, 255, true, 0, s.blendMode);
        break;
      case 1:
        item->DrawEx(0, 0, 0, 0, 0, 1, 1, 255, 255, 255, 255, false, 0, s.blendMode);
        break;
      case 2:
        item->Draw(0, 0, 0);
        break;
      default:
        item->DrawTinted(0, 0, 0, 0, 0, 1, 1, 0xFFFFFFFF, false, false, 0, s.blendMode);
        break;
    }
    EXPECT_EQ(Last().blend, s.blend) << s.what;
    EXPECT_EQ(fx.screen.BlendModeCache(), s.cache) << s.what;
  }
}

TEST_F(ImageListDrawTest, UnbuiltItemDrawsNothing) {
  TImageListItem* unbuilt = list.ImageList().Add();  // no picture: never built
  const size_t before = fx.Recorder().CurrentFrame().size();
  unbuilt->Draw(0, 0, 0);
  unbuilt->DrawEx(0, 0, 0, 0, 0, 1, 1, 255, 255, 255, 255, true, 0, 0);
  unbuilt->DrawRegion({0, 0, 4, 4}, 0, 0, 0, 0, 0, 1, 1, 255, 255, 255, 255, false, false, 0);
  EXPECT_EQ(fx.Recorder().CurrentFrame().size(), before);
  EXPECT_EQ(fx.screen.CurrentBlend(), (BlendState{BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}));
}

}  // namespace
