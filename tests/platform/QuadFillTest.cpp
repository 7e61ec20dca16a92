#include "platform/QuadFill.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using platform::BlendFactor;
using platform::BlendState;
using platform::PixelRect;
using platform::QuadFill;
using platform::TargetQuad;
using platform::TextureContent;

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr BlendState kAlphaBlend{BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha};
constexpr BlendState kAdditive{BlendFactor::One, BlendFactor::One};
constexpr BlendState kModulate{BlendFactor::Zero, BlendFactor::SrcColor};
const PixelRect kTarget{0, 0, 800, 600};

platform::Image Blank(int width, int height) {
  platform::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, 0u);
  return image;
}

// A picture texel for texel at (x, y), drawn the engine's way (left and top edges half a pixel out),
// turned by angle degrees and scaled about its centre.
TargetQuad Sprite(int width, int height, float x, float y, double angle = 0, double scale = 1,
                  uint32_t color = kOpaqueWhite) {
  const double left = x - 0.5, top = y - 0.5, right = x + width, bottom = y + height;
  const double cornerX[4] = {left, right, right, left}, cornerY[4] = {top, top, bottom, bottom};
  const double cx = x + width / 2.0, cy = y + height / 2.0;
  const double a = angle * 0.017453292519943295;
  const float s[4] = {0, static_cast<float>(width), static_cast<float>(width), 0};
  const float t[4] = {0, 0, static_cast<float>(height), static_cast<float>(height)};
  TargetQuad quad;
  for (int i = 0; i < 4; ++i) {
    const double dx = cornerX[i] - cx, dy = cornerY[i] - cy;
    quad.x[i] =
        static_cast<float>(cx + scale * (std::cos(a) * dx - std::sin(a) * dy)) + platform::kPixelCentreShiftX;
    quad.y[i] =
        static_cast<float>(cy + scale * (std::sin(a) * dx + std::cos(a) * dy)) + platform::kPixelCentreShiftY;
    quad.s[i] = s[i];
    quad.t[i] = t[i];
    quad.color[i] = color;
  }
  return quad;
}

TEST(TextureContent, BoundsFollowTheBlocksWithContent) {
  platform::Image picture = Blank(100, 40);
  picture.At(50, 20) = 0xFF102030u;  // visible
  picture.At(90, 5) = 0x00102030u;   // coloured, but alpha 0
  const TextureContent content(picture);
  PixelRect bounds;
  ASSERT_TRUE(content.Bounds(PixelRect{0, 0, 100, 40}, TextureContent::Kind::Visible, bounds));
  EXPECT_EQ(bounds, (PixelRect{48, 16, 64, 32}));  // the 16 x 16 block holding (50, 20)
  ASSERT_TRUE(content.Bounds(PixelRect{0, 0, 100, 40}, TextureContent::Kind::NonBlank, bounds));
  EXPECT_EQ(bounds, (PixelRect{48, 0, 96, 32}));  // both blocks
  // Within a part of the picture, clamped to it.
  ASSERT_TRUE(content.Bounds(PixelRect{52, -10, 200, 18}, TextureContent::Kind::Visible, bounds));
  EXPECT_EQ(bounds, (PixelRect{52, 16, 64, 18}));
  EXPECT_FALSE(content.Bounds(PixelRect{0, 0, 40, 40}, TextureContent::Kind::NonBlank, bounds));
  EXPECT_FALSE(content.Bounds(PixelRect{70, 0, 100, 40}, TextureContent::Kind::Visible, bounds));
  EXPECT_FALSE(
      TextureContent(Blank(10, 10)).Bounds(PixelRect{0, 0, 10, 10}, TextureContent::Kind::NonBlank, bounds));
}

TEST(FilledPixels, CountsThePixelCentresInsideTheQuad) {
  // A w x h picture drawn at an integer position fills w x h pixels.
  EXPECT_EQ(FilledPixels(Sprite(32, 20, 10, 30), kTarget), 32 * 20);
  EXPECT_EQ(FilledPixels(Sprite(800, 600, 0, 0), kTarget), 800 * 600);
  // Cut by the target and by a clip.
  EXPECT_EQ(FilledPixels(Sprite(32, 20, -16, 590), kTarget), 16 * 10);
  EXPECT_EQ(FilledPixels(Sprite(32, 20, 10, 30), PixelRect{0, 0, 20, 40}), 10 * 10);
  // Turned by 45 degrees, about the same area.
  const int64_t turned = FilledPixels(Sprite(100, 100, 300, 300, 45), kTarget);
  EXPECT_NEAR(static_cast<double>(turned), 100.5 * 100.5, 200);
}

TEST(PlanQuadFill, TrimsToTheContentAndKeepsEveryPixelItCouldChange) {
  // A 64 x 64 picture with content only in the 16 x 16 block at (32, 16).
  platform::Image picture = Blank(64, 64);
  for (int y = 16; y < 32; ++y) {
    for (int x = 32; x < 48; ++x) picture.At(x, y) = 0xFF808080u;
  }
  const TextureContent content(picture);
  const struct {
    const char* what;
    TargetQuad quad;
  } cases[] = {
      {"upright", Sprite(64, 64, 100, 200)},
      {"turned", Sprite(64, 64, 100, 200, 30)},
      {"shrunk", Sprite(64, 64, 100, 200, 0, 0.5)},
      {"grown and turned", Sprite(64, 64, 100, 200, 200, 2.5)},
  };
  for (const auto& c : cases) {
    const QuadFill fill = PlanQuadFill(c.quad, kAlphaBlend, true, &content, kTarget);
    ASSERT_TRUE(fill.draw) << c.what;
    ASSERT_TRUE(fill.clipped) << c.what;
    // Less to fill than the whole quad.
    EXPECT_LT(FilledPixels(c.quad, fill.clip), FilledPixels(c.quad, kTarget) / 2) << c.what;
    // Every pixel whose sample may reach a texel of the block (bilinear: within 1.5 texels of its
    // edge) is inside the clip.
    const double sx[2] = {c.quad.x[1] - c.quad.x[0], c.quad.y[1] - c.quad.y[0]};  // per 64 texels along s
    const double sy[2] = {c.quad.x[3] - c.quad.x[0], c.quad.y[3] - c.quad.y[0]};  // per 64 texels along t
    for (double s = 32 - 1.5; s <= 48 + 1.5; s += 0.25) {
      for (double t = 16 - 1.5; t <= 32 + 1.5; t += 0.25) {
        const double x = c.quad.x[0] + sx[0] * s / 64 + sy[0] * t / 64;
        const double y = c.quad.y[0] + sx[1] * s / 64 + sy[1] * t / 64;
        const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
        EXPECT_TRUE(px >= fill.clip.left && px < fill.clip.right && py >= fill.clip.top &&
                    py < fill.clip.bottom)
            << c.what << ": texel (" << s << ", " << t << ") at pixel (" << px << ", " << py << ")";
      }
    }
  }
}

TEST(PlanQuadFill, CutsAQuadIntoDisjointPartsThatKeepEveryPixelItCouldChange) {
  // Content in an L down the left side and along the bottom, the rest blank (on block edges, so that
  // only the reach of filtering widens the parts).
  constexpr int kW = 256, kH = 128;
  const PixelRect strips[] = {{0, 0, 48, kH}, {0, 96, kW, kH}};
  platform::Image picture = Blank(kW, kH);
  for (const PixelRect& r : strips) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) picture.At(x, y) = 0xFF808080u;
    }
  }
  const TextureContent content(picture);
  // Texels whose bilinear reach (1.5 texels) touches a strip.
  auto nearContent = [&](double s, double t) {
    for (const PixelRect& r : strips) {
      if (s > r.left - 1.5 && s < r.right + 1.5 && t > r.top - 1.5 && t < r.bottom + 1.5) return true;
    }
    return false;
  };
  const struct {
    const char* what;
    TargetQuad quad;
    bool cut;  // whether parts must leave out much of the middle
  } cases[] = {
      {"upright", Sprite(kW, kH, 100, 200), true},
      {"shrunk", Sprite(kW, kH, 100, 200, 0, 0.5), false},
      {"grown", Sprite(kW, kH, 30, 100, 0, 2.2), true},
      {"turned", Sprite(kW, kH, 200, 200, 30), false},
      {"grown and turned", Sprite(kW, kH, 300, 250, 200, 1.6), false},
  };
  for (const auto& c : cases) {
    const QuadFill oneClip = PlanQuadFill(c.quad, kAlphaBlend, true, &content, kTarget, 1);
    const QuadFill fill = PlanQuadFill(c.quad, kAlphaBlend, true, &content, kTarget);
    ASSERT_TRUE(fill.draw) << c.what;
    EXPECT_EQ(oneClip.partCount, oneClip.clipped ? 1 : 0) << c.what;
    // Unclipped, the quad is drawn whole: one part, the target.
    const int partCount = fill.clipped ? fill.partCount : 1;
    const PixelRect* parts = fill.clipped ? fill.parts : &kTarget;
    if (c.cut) {
      EXPECT_GE(partCount, 2) << c.what;
    }
    ASSERT_GE(partCount, 1) << c.what;
    ASSERT_LE(partCount, QuadFill::kMaxParts) << c.what;
    int64_t partsFilled = 0;
    for (int i = 0; i < partCount; ++i) {
      if (fill.clipped) {
        EXPECT_TRUE(fill.clip.Contains(parts[i])) << c.what;
      }
      for (int j = i + 1; j < partCount; ++j) {
        EXPECT_TRUE(parts[i].Intersect(parts[j]).Empty()) << c.what << ": parts " << i << ", " << j;
      }
      partsFilled += FilledPixels(c.quad, parts[i]);
    }
    const int64_t oneClipFilled = FilledPixels(c.quad, oneClip.clipped ? oneClip.clip : kTarget);
    EXPECT_LE(partsFilled, oneClipFilled) << c.what;
    if (c.cut) {
      EXPECT_LT(partsFilled, oneClipFilled * 3 / 4) << c.what;
    }
    // Every pixel of the quad whose sample lies near the content is in a part.
    const double ax = c.quad.x[1] - c.quad.x[0], ay = c.quad.y[1] - c.quad.y[0];
    const double bx = c.quad.x[3] - c.quad.x[0], by = c.quad.y[3] - c.quad.y[0];
    const double det = ax * by - ay * bx;
    int missed = 0;
    for (int py = kTarget.top; py < kTarget.bottom; ++py) {
      for (int px = kTarget.left; px < kTarget.right; ++px) {
        if (FilledPixels(c.quad, PixelRect{px, py, px + 1, py + 1}) == 0) continue;
        const double dx = px + 0.5 - c.quad.x[0], dy = py + 0.5 - c.quad.y[0];
        const double a = (dx * by - dy * bx) / det, b = (ax * dy - ay * dx) / det;
        if (!nearContent(a * kW, b * kH)) continue;
        bool inPart = false;
        for (int i = 0; i < partCount; ++i) {
          const PixelRect& r = parts[i];
          inPart = inPart || (px >= r.left && px < r.right && py >= r.top && py < r.bottom);
        }
        missed += !inPart;
      }
    }
    EXPECT_EQ(missed, 0) << c.what;
  }
}

TEST(PlanQuadFill, DropsQuadsThatCannotChangeAPixelAndOnlyThose) {
  platform::Image picture = Blank(64, 64);
  picture.At(56, 56) = 0xFFFFFFFFu;
  picture.At(5, 5) = 0x00FF0000u;  // colour under alpha 0
  const TextureContent content(picture);
  const TargetQuad whole = Sprite(64, 64, 100, 100);
  TargetQuad blankTile = whole;  // the top-left 32 x 32 tile: alpha 0 everywhere
  for (int i = 0; i < 4; ++i) {
    blankTile.s[i] *= 0.5f;
    blankTile.t[i] *= 0.5f;
  }
  const struct {
    const char* what;
    TargetQuad quad;
    BlendState blend;
    bool textured;
    bool draw;
  } cases[] = {
      {"content under alpha blending", whole, kAlphaBlend, true, true},
      {"alpha-0 tile under alpha blending", blankTile, kAlphaBlend, true, false},
      // Adding the colour of an alpha-0 texel changes the picture.
      {"alpha-0 but coloured tile, added", blankTile, kAdditive, true, true},
      {"invisible corners under alpha blending", Sprite(64, 64, 100, 100, 0, 1, 0x00FFFFFFu), kAlphaBlend,
       true, false},
      {"invisible corners, added", Sprite(64, 64, 100, 100, 0, 1, 0x00FFFFFFu), kAdditive, true, true},
      {"black corners, added", Sprite(64, 64, 100, 100, 0, 1, 0), kAdditive, true, false},
      // Zero times the destination: even a blank source darkens it.
      {"black corners, modulating", Sprite(64, 64, 100, 100, 0, 1, 0), kModulate, true, true},
      {"off the target", Sprite(64, 64, 900, 100), kAlphaBlend, true, false},
      {"untextured", whole, kAlphaBlend, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlanQuadFill(c.quad, c.blend, c.textured, &content, kTarget).draw, c.draw) << c.what;
  }
  // Under a blend that darkens the destination with a blank source, nothing is trimmed.
  const QuadFill modulated = PlanQuadFill(whole, kModulate, true, &content, kTarget);
  EXPECT_TRUE(modulated.draw);
  EXPECT_FALSE(modulated.clipped);
}

TEST(PlanQuadFill, ContentOnAnEdgeReachesPastIt) {
  // Reads past the picture repeat its edge: a quad whose texels run beyond the picture's right
  // edge shows the edge column there.
  platform::Image picture = Blank(32, 32);
  for (int y = 0; y < 32; ++y) picture.At(31, y) = 0xFF00FF00u;
  const TextureContent content(picture);
  TargetQuad quad = Sprite(64, 32, 100, 100);  // 64 texels wide over a 32-wide picture
  const QuadFill fill = PlanQuadFill(quad, kAlphaBlend, true, &content, kTarget);
  ASSERT_TRUE(fill.draw);
  ASSERT_TRUE(fill.clipped);
  EXPECT_GE(fill.clip.right, 100 + 64);  // on to the quad's right edge
  EXPECT_LE(fill.clip.left, 100 + 30);
}

}  // namespace
