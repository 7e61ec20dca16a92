// The quad core: corner arithmetic with the half-pixel rule, rotation and scale, mirroring, tiles,
// and the screen's colour rule and transform.

#include "tests/support/ScreenFixture.h"

#include "engine/Color.h"
#include "engine/OmegaFont.h"
#include "engine/OmegaRenderer.h"

#include <gtest/gtest.h>

namespace {

using platform::RecordedQuad;

// A 64 x 64 texture holding a 64 x 32 picture cut into two 32 x 32 tiles.
engine::TQuadSource TwoTiles() {
  // The picture fills only the upper half of its texture, so u runs to 64 / 64 = 1 across both
  // tiles while v stops at 32 / 64 = 0.5. Tests that read v depend on that difference between
  // image and texture height.
  engine::TQuadSource s;
  s.texture = 7;
  s.imageWidth = 64;
  s.imageHeight = 32;
  s.textureWidth = 64;
  s.textureHeight = 64;
  s.tileWidth = 32;
  s.tileHeight = 32;
  s.rows = 1;
  s.cols = 2;
  return s;
}

// Fixture that sends quads through a renderer bound to a recording screen and reads them back from
// the recorder. What is checked is therefore the final corner data, after the half-pixel rule,
// rotation, scale and the screen's own transform and colour.
class QuadCoreTest : public ::testing::Test {
 protected:
  // Draws a tile-sized quad at (x, y) the way the image list's DrawSprite does.
  const RecordedQuad& DrawTile(float x, float y, float angle = 0, float cx = 0, float cy = 0, float sx = 1,
                               float sy = 1, bool mirrorY = false, bool mirrorX = false, int pattern = 0,
                               int blend = 0) {
    const auto s = TwoTiles();
    // Corners go in clockwise from the top left, at whole pixels. The half-pixel move is left to
    // the core, so expected values differ from these inputs by 0.5 on the left and top.
    engine::DrawQuadCore(renderer, s, x, y, x + s.tileWidth, y, x + s.tileWidth, y + s.tileHeight, x,
                         y + s.tileHeight, angle, cx, cy, sx, sy, engine::TCornerColors{}, mirrorY, mirrorX,
                         pattern, blend);
    // This is a reference into the recorder's own list, not a copy. The tests finish checking one
    // quad before they draw the next, and new tests should keep that order.
    return f.Quads().back();
  }

  void SetUp() override {
    // The form's screen: scale 1 about (400, 300), no offset, no rotation.
    f.screen.CenterX = 400;
    f.screen.CenterY = 300;
    renderer.Bind(&f.screen);
    renderer.Reset();
  }

  // Declared before the renderer so that it is destroyed after it: the renderer is bound to this
  // screen by pointer.
  test_support::ScreenFixture f;
  engine::TOmegaRenderer renderer;
};

// Expected corners are listed top left, top right, bottom right, bottom left, as they were passed
// in before any turning. The array reference makes the compiler reject a table that is not exactly
// 4 x 2.
void ExpectCorners(const RecordedQuad& q, const float (&expected)[4][2], float tolerance = 1e-4f) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(q.corners[i].x, expected[i][0], tolerance) << "corner " << i;
    EXPECT_NEAR(q.corners[i].y, expected[i][1], tolerance) << "corner " << i;
  }
}

TEST_F(QuadCoreTest, TileAtTenTwentyCoversHalfAPixelMoreOnTheLeftAndTop) {
  const RecordedQuad& q = DrawTile(10, 20);
  // Left and top move out by half a pixel, 10 to 9.5 and 20 to 19.5. Right and bottom stay at 10 +
  // 32 = 42 and 20 + 32 = 52, so the quad is 32.5 wide, not 33.
  const float expected[4][2] = {{9.5f, 19.5f}, {42, 19.5f}, {42, 52}, {9.5f, 52}};
  ExpectCorners(q, expected);
  EXPECT_EQ(q.texture, 7u);
}

TEST_F(QuadCoreTest, RotationAndScaleTurnAboutTheCentreFraction) {
  // 90 degrees about the tile's middle (26, 36): the top-left corner goes to the top-right.
  const RecordedQuad& rotated = DrawTile(10, 20, 90, 0.5f, 0.5f);
  // The pivot comes from the corners as passed in, 10 + 0.5 * 32 = 26, not from the moved-out
  // ones. The top-left corner (9.5, 19.5) lies (-16.5, -16.5) from it; a quarter turn makes that
  // (16.5, -16.5), giving (42.5, 19.5).
  const float turned[4][2] = {{42.5f, 19.5f}, {42.5f, 52}, {10, 52}, {10, 19.5f}};
  ExpectCorners(rotated, turned);

  // Scale 2 about the top-left corner (10, 20): distances from it double.
  const RecordedQuad& scaled = DrawTile(10, 20, 0, 0, 0, 2, 2);
  // The half pixel is added before scaling, so it doubles too: 9.5 is 0.5 left of the pivot and
  // ends 1 left of it, at 9. The right side goes from 32 away to 64 away, at 74.
  const float doubled[4][2] = {{9, 19}, {74, 19}, {74, 84}, {9, 84}};
  ExpectCorners(scaled, doubled);

  // A scale of exactly 0 is drawn as 1.
  const RecordedQuad& zero = DrawTile(10, 20, 0, 0, 0, 0, 0);
  // Same corners as the unscaled tile. Taken literally, a factor of 0 would collapse the quad onto
  // its pivot.
  const float plain[4][2] = {{9.5f, 19.5f}, {42, 19.5f}, {42, 52}, {9.5f, 52}};
  ExpectCorners(zero, plain);
}

TEST_F(QuadCoreTest, MirroringReordersTheTextureCorners) {
  // Tile 0 spans u 0..0.5, v 0..0.5: A (0,0), B (0.5,0), C (0.5,0.5), D (0,0.5).
  struct Case {
    bool mirrorY, mirrorX;
    float uv[4][2];
  };
  // Only texture coordinates change places; positions stay put. mirrorX swaps A with B and D with
  // C, mirrorY swaps A with D and B with C, and both together exchange diagonal corners.
  const Case cases[] = {
      {false, false, {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}}},
      {false, true, {{0.5f, 0}, {0, 0}, {0, 0.5f}, {0.5f, 0.5f}}},
      {true, false, {{0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}}},
      {true, true, {{0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {0.5f, 0}}},
  };
  for (const Case& c : cases) {
    const RecordedQuad& q = DrawTile(0, 0, 0, 0, 0, 1, 1, c.mirrorY, c.mirrorX);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(q.corners[i].u, c.uv[i][0]) << "mirrorY " << c.mirrorY << " mirrorX " << c.mirrorX;
      EXPECT_FLOAT_EQ(q.corners[i].v, c.uv[i][1]) << "mirrorY " << c.mirrorY << " mirrorX " << c.mirrorX;
    }
  }
}

TEST_F(QuadCoreTest, PatternIndexPastTheLastTileDrawsTheLastTileAndMinusOneTheWholePicture) {
  // With one row of two tiles the valid indices are 0 and 1, so 9 is held at 1, whose u runs from
  // 0.5 to 1.
  const RecordedQuad& last = DrawTile(0, 0, 0, 0, 0, 1, 1, false, false, 9);
  EXPECT_FLOAT_EQ(last.corners[0].u, 0.5f);
  EXPECT_FLOAT_EQ(last.corners[1].u, 1.0f);

  const RecordedQuad& whole = DrawTile(0, 0, 0, 0, 0, 1, 1, false, false, -1);
  EXPECT_FLOAT_EQ(whole.corners[2].u, 1.0f);  // 64 / 64
  EXPECT_FLOAT_EQ(whole.corners[2].v, 0.5f);  // 32 / 64
}

TEST_F(QuadCoreTest, RegionDrawsExactlyItsTexels) {
  const auto s = TwoTiles();
  // Texels 8..24 by 4..12 make a 16 x 8 quad at (100, 50), hence right 116 and bottom 58. The
  // half-pixel rule moves the left and top positions but not the texture coordinates, which stay
  // at exactly 8 / 64 and 12 / 64.
  engine::DrawRegionCore(renderer, s, 8, 4, 24, 12, 100, 50, 0, 0.5f, 0.5f, 1, 1, 0xFFFFFFFF, false, false,
                         0);
  const RecordedQuad& q = f.Quads().back();
  const float expected[4][2] = {{99.5f, 49.5f}, {116, 49.5f}, {116, 58}, {99.5f, 58}};
  ExpectCorners(q, expected);
  EXPECT_FLOAT_EQ(q.corners[0].u, 8.0f / 64);
  EXPECT_FLOAT_EQ(q.corners[2].v, 12.0f / 64);
}

TEST_F(QuadCoreTest, ScreenColourRuleAndTransform) {
  // With a white screen every channel k becomes k * 255 div 256: 255 -> 254, 128 -> 127.
  engine::TCornerColors colors;
  colors.c[0] = engine::MakeColor(255, 128, 0, 255);
  const auto s = TwoTiles();
  engine::DrawQuadCore(renderer, s, 0, 0, 32, 0, 32, 32, 0, 32, 0, 0, 0, 1, 1, colors, false, false, 0, 0);
  EXPECT_EQ(f.Quads().back().corners[0].color, engine::MakeColor(254, 127, 0, 254));

  // A half-bright, half-transparent screen halves every channel; the transform moves, scales and
  // turns the picture about the screen's centre.
  f.screen.SetColor(engine::MakeColor(128, 128, 128, 128));
  f.screen.OffsetX = 5;
  f.screen.ScaleX = 2;
  f.screen.ScaleY = 2;
  engine::DrawQuadCore(renderer, s, 400, 300, 432, 300, 432, 332, 400, 332, 0, 0, 0, 1, 1, colors, false,
                       false, 0, 0);
  const RecordedQuad& q = f.Quads().back();
  // Alpha follows the same rule as the colours: 255 * 128 div 256 = 127, and 128 * 128 div 256 =
  // 64.
  EXPECT_EQ(q.corners[0].color, engine::MakeColor(127, 64, 0, 127));
  // The offset is added after scaling and is not doubled: 400 + 5 - 1 = 404.
  EXPECT_NEAR(q.corners[0].x, 400 + 5 + 2 * (399.5f - 400), 1e-4);
  EXPECT_NEAR(q.corners[2].y, 300 + 2 * (332 - 300), 1e-4);

  // Scale and offset go back to neutral so that the next quad shows the screen's rotation alone.
  f.screen.ScaleX = f.screen.ScaleY = 1;
  f.screen.OffsetX = 0;
  f.screen.Rotation = 90;
  engine::DrawQuadCore(renderer, s, 410, 300, 442, 300, 442, 332, 410, 332, 0, 0, 0, 1, 1, colors, false,
                       false, 0, 0);
  // (409.5, 299.5) turns a quarter about (400, 300) to (400.5, 309.5).
  EXPECT_NEAR(f.Quads().back().corners[0].x, 400.5f, 1e-3);
  EXPECT_NEAR(f.Quads().back().corners[0].y, 309.5f, 1e-3);
}

TEST(BlendModes, TableAndCache) {
  using F = platform::BlendFactor;
  struct Case {
    int mode;
    F src, dst;
  };
  // Modes 14 and -7 lie outside 0..13 and get the factors of mode 0, yet the cache still records
  // the number that was passed.
  const Case table[] = {
      {0, F::SrcAlpha, F::InvSrcAlpha},
      {1, F::One, F::One},
      {2, F::SrcAlpha, F::One},
      {3, F::SrcColor, F::InvSrcColor},
      {4, F::SrcColor, F::One},
      {5, F::Zero, F::SrcColor},
      {6, F::Zero, F::SrcAlpha},
      {7, F::Zero, F::InvSrcColor},
      {8, F::Zero, F::InvSrcAlpha},
      {9, F::InvDestColor, F::Zero},
      {10, F::SrcColor, F::SrcColor},
      {11, F::DestColor, F::DestColor},
      {12, F::InvSrcColor, F::InvSrcColor},
      {13, F::InvDestColor, F::InvDestColor},
      {14, F::SrcAlpha, F::InvSrcAlpha},
      {-7, F::SrcAlpha, F::InvSrcAlpha},
  };
  test_support::ScreenFixture f;
  for (const Case& c : table) {
    f.screen.SetBlendMode(c.mode == 0 ? 1 : 0);  // move away first so the cache does not hide it
    f.screen.SetBlendMode(c.mode);
    EXPECT_EQ(f.screen.CurrentBlend().src, c.src) << "mode " << c.mode;
    EXPECT_EQ(f.screen.CurrentBlend().dst, c.dst) << "mode " << c.mode;
    EXPECT_EQ(f.screen.BlendModeCache(), c.mode);
  }

  // -1 keeps whatever is set; the cached mode does not undo a directly set destination factor.
  f.screen.SetBlendMode(2);
  f.screen.SetBlendMode(-1);
  EXPECT_EQ(f.screen.BlendModeCache(), 2);
  f.screen.SetBlendMode(0);
  // Setting a factor directly leaves the cached mode at 0, so asking for mode 0 again changes
  // nothing and the destination stays One. Passing through another mode, 3 below, is what brings
  // InvSrcAlpha back.
  f.screen.SetDestBlend(F::One);  // additive drawing
  f.screen.SetBlendMode(0);
  EXPECT_EQ(f.screen.CurrentBlend().dst, F::One);
  EXPECT_EQ(f.screen.BlendModeCache(), 0);
  f.screen.SetBlendMode(3);
  f.screen.SetBlendMode(0);
  EXPECT_EQ(f.screen.CurrentBlend().dst, F::InvSrcAlpha);
}

TEST(ScreenProperties, SetterRulesAndFullScreenFallback) {
  test_support::ScreenFixture f;
  // Setters may replace a value instead of storing it: 24 bits becomes 16, and a frequency of 65
  // reads back as 0.
  f.screen.SetBpp(24);
  EXPECT_EQ(f.screen.Bpp(), 16);
  f.screen.SetBpp(32);
  EXPECT_EQ(f.screen.Bpp(), 32);
  f.screen.SetFrequency(65);
  EXPECT_EQ(f.screen.Frequency(), 0u);
  f.screen.SetFrequency(144);
  EXPECT_EQ(f.screen.Frequency(), 144u);

  // Full screen does not take this size; the back buffer falls back to 800 x 600.
  f.screen.Width = 1000;
  f.screen.Height = 700;
  f.screen.ToggleFullScreen();
  EXPECT_TRUE(f.screen.FullScreen());
  EXPECT_TRUE(f.Recorder().FullScreen());
  EXPECT_EQ(f.screen.BackBufferWidth(), 800);
  EXPECT_EQ(f.screen.BackBufferHeight(), 600);
  f.screen.ToggleFullScreen();
  EXPECT_FALSE(f.Recorder().FullScreen());
}

// A window waits for the display's retrace; full screen only with VSYNC. Every change of mode asks
// again, since the device is reset.
TEST(ScreenProperties, PresentsWaitForTheRetraceInAWindowAndInFullScreenOnlyWithVsync) {
  for (const bool vsync : {false, true}) {
    SCOPED_TRACE(vsync ? "VSYNC" : "no VSYNC");
    test_support::ScreenFixture f;
    EXPECT_TRUE(f.Recorder().VerticalSync());
    f.screen.VSYNC = vsync;
    f.screen.ToggleFullScreen();
    EXPECT_EQ(f.Recorder().VerticalSync(), vsync);
    // Back in a window the wait returns even when VSYNC is false.
    f.screen.ToggleFullScreen();
    EXPECT_TRUE(f.Recorder().VerticalSync());
  }
}

TEST(ScreenScene, EndSceneWithoutBeginPresentsNothing) {
  test_support::ScreenFixture f;
  const auto before = f.Recorder().PresentCount();
  f.screen.EndScene();
  EXPECT_EQ(f.Recorder().PresentCount(), before);
  f.screen.BeginScene();
  f.screen.EndScene();
  EXPECT_EQ(f.Recorder().PresentCount(), before + 1);
}

// A game frame run only to catch up is not shown: its whole drawing reaches nothing.
TEST(ScreenScene, WithDrawingOffNothingReachesTheDevice) {
  test_support::ScreenFixture f;
  engine::TOmegaRenderer renderer;
  renderer.Bind(&f.screen);
  engine::TOmegaFont font(&f.screen);
  font.SetFont("Arial", 12, engine::fsBold);
  const auto drawFrame = [&] {
    f.screen.Clear(1, 2, 3, 4);
    f.screen.BeginScene();
    renderer.Reset();
    renderer.SetPositions(0, 0, 10, 0, 10, 10, 0, 10);
    renderer.Render();
    font.TextOut(5, 5, "Pause");
    f.screen.EndScene();
  };
  // Clearing the recorder directly gives a known last colour of 0, which differs from the
  // 0x04010203 that drawFrame would leave if its clear got through.
  f.Recorder().Clear(0);
  const auto presents = f.Recorder().PresentCount();
  const auto textures = f.Recorder().TextureCount();
  f.screen.SetDrawing(false);
  drawFrame();
  EXPECT_EQ(f.Recorder().PresentCount(), presents);
  EXPECT_EQ(f.Recorder().TotalQuads(), 0u);
  EXPECT_EQ(f.Recorder().LastClearColor(), 0u);
  EXPECT_EQ(f.Recorder().TextureCount(), textures) << "no text texture either";
  EXPECT_FALSE(f.screen.InScene());

  f.screen.SetDrawing(true);
  drawFrame();
  EXPECT_EQ(f.Recorder().PresentCount(), presents + 1);
  // One quad from Render and one for the whole text; "Pause" is not drawn letter by letter.
  EXPECT_EQ(f.Recorder().LastFrame().size(), 2u);
  EXPECT_EQ(f.Recorder().LastClearColor(), engine::MakeColor(1, 2, 3, 4));
}

TEST(ColorHelpers, Conversions) {
  // Arguments are red, green, blue, alpha, and the result packs them as 0xAARRGGBB.
  EXPECT_EQ(engine::MakeColor(1, 2, 3, 4), 0x04010203u);
  // The input holds blue in its high colour byte and red in its low one, so the two swap, and
  // alpha is set to full.
  EXPECT_EQ(engine::ColorToARGB(0x00FF0000), 0xFF0000FFu);  // component-library blue
  EXPECT_EQ(engine::ColorToARGB(-1), 0xFFFFFFFFu);
  // Red and blue are equal here, so this case shows the alpha being passed through but says
  // nothing about channel order.
  EXPECT_EQ(engine::SystemColorToARGB(0x00FF00FF, 0x80), 0x80FF00FFu);
  EXPECT_EQ(engine::SystemColorToARGB(static_cast<int32_t>(0x80000005u), 0xFF),
            0xFFFFFFFFu);  // window colour
}

}  // namespace
