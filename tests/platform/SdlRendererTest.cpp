// The OpenGL renderer on SDL's offscreen driver (Mesa's software rasteriser where there is no GPU),
// and the recording renderer that replays frames into it.

#include "tests/support/ScreenFixture.h"

#include "platform/HeadlessBackend.h"
#include "platform/RecordingRenderer.h"
#include "platform/SdlRenderer.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::BlendFactor;
using platform::BlendState;
using platform::Image;
using platform::Renderer;
using platform::TextureId;
using platform::Vertex;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr BlendState kAlphaBlend{BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha};
constexpr BlendState kAdditive{BlendFactor::SrcAlpha, BlendFactor::One};
constexpr BlendState kMultiply{BlendFactor::Zero, BlendFactor::SrcColor};
// The screen colour rule turns an opaque white corner into this.
constexpr uint32_t kDrawnWhite = 0xFEFEFEFEu;

// A backend with a rasteriser: every frame drawn there (EveryFrame) or only frames read (replay).
std::unique_ptr<platform::HeadlessBackend> OpenBackend(bool everyFrame) {
  platform::HeadlessOptions options;
  options.rasterise = everyFrame;
  options.screenshots = !everyFrame;
  auto backend = std::make_unique<platform::HeadlessBackend>(options);
  platform::WindowSettings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  std::string error;
  if (backend->OpenWindow(settings, error) == nullptr) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  // SDL unloads its OpenGL side with the window; kept loaded, the sanitizer's leak check can still
  // read what the driver holds.
  test_support::KeepLoadedLibrariesResident();
  backend->GetRenderer()->SetLinearFilter(true);
  return backend;
}

// A picture with structure everywhere: transparent margins, hard edges, soft alpha, busy colour.
Image TestPicture(int width, int height, uint32_t seed) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  uint32_t state = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const bool margin = x < width / 5 || y < height / 6 || x >= width - width / 7;
      uint32_t alpha = (x * 7 + y * 3) % 256;
      if ((x / 9 + y / 7) % 3 == 0) alpha = 255;
      if (margin) alpha = 0;
      image.At(x, y) = alpha == 0 ? 0u : (alpha << 24) | (state >> 8);
    }
  }
  return image;
}

// The picture padded to the grid the way textures used to be made: the right column and bottom
// row repeated once, transparent black beyond.
Image PaddedTo(const Image& picture, int width, int height) {
  Image padded;
  padded.width = width;
  padded.height = height;
  padded.pixels.assign(static_cast<size_t>(width) * height, 0u);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) padded.At(x, y) = picture.At(x, y);
    padded.At(picture.width, y) = picture.At(picture.width - 1, y);
  }
  for (int x = 0; x <= picture.width; ++x) padded.At(x, picture.height) = padded.At(x, picture.height - 1);
  return padded;
}

// A tile of a grid-sized texture drawn the engine's way: corners half a pixel out on the left and
// top, turned and scaled about the tile's centre, mirrored by swapping texture corners.
struct TileDraw {
  int tileX, tileY, tileWidth, tileHeight;
  float x, y;
  double angle;
  double scale;
  uint32_t color;
  BlendState blend;
  bool mirror;
};

void Draw(Renderer& renderer, TextureId texture, int gridWidth, int gridHeight, const TileDraw& d) {
  const double left = d.x - 0.5, top = d.y - 0.5, right = d.x + d.tileWidth, bottom = d.y + d.tileHeight;
  const double cornerX[4] = {left, right, right, left}, cornerY[4] = {top, top, bottom, bottom};
  const double cx = d.x + d.tileWidth / 2.0, cy = d.y + d.tileHeight / 2.0;
  const double a = d.angle * 0.017453292519943295;
  const auto uL = static_cast<float>(d.tileX / static_cast<double>(gridWidth));
  const auto uR = static_cast<float>((d.tileX + d.tileWidth) / static_cast<double>(gridWidth));
  const auto vT = static_cast<float>(d.tileY / static_cast<double>(gridHeight));
  const auto vB = static_cast<float>((d.tileY + d.tileHeight) / static_cast<double>(gridHeight));
  const float u[4] = {d.mirror ? uR : uL, d.mirror ? uL : uR, d.mirror ? uL : uR, d.mirror ? uR : uL};
  const float v[4] = {vT, vT, vB, vB};
  Vertex corners[4];
  for (int i = 0; i < 4; ++i) {
    const double dx = cornerX[i] - cx, dy = cornerY[i] - cy;
    corners[i].x = static_cast<float>(cx + d.scale * (std::cos(a) * dx - std::sin(a) * dy));
    corners[i].y = static_cast<float>(cy + d.scale * (std::sin(a) * dx + std::cos(a) * dy));
    corners[i].u = u[i];
    corners[i].v = v[i];
    corners[i].color = d.color;
  }
  renderer.DrawQuad(corners, texture, d.blend);
}

// A scene over a background: tiles upright, turned, shrunk, grown and mirrored, under three blends.
const std::vector<TileDraw>& Scene() {
  static const std::vector<TileDraw> scene = {
      {0, 0, 300, 200, 0, 0, 0, 1, kDrawnWhite, kAlphaBlend, false},
      {50, 20, 120, 90, 30, 140, 0, 1, kDrawnWhite, kAlphaBlend, false},
      {100, 60, 100, 100, 190, 20, 27, 1, kDrawnWhite, kAlphaBlend, false},
      {0, 0, 300, 200, 60, 40, 0, 0.37, 0xC0FF8040u, kAlphaBlend, true},
      {180, 100, 120, 100, 150, 100, 200, 1.8, kDrawnWhite, kAdditive, false},
      {20, 30, 250, 150, 10, 60, 93, 0.8, 0xFE80FEFEu, kMultiply, true},
      {260, 150, 40, 50, 280, 200, 0, 1, kDrawnWhite, kAlphaBlend, false},  // on the picture's corner
  };
  return scene;
}

Image DrawScene(Renderer& renderer, TextureId texture, int gridWidth, int gridHeight) {
  renderer.Clear(0);
  for (const TileDraw& d : Scene()) Draw(renderer, texture, gridWidth, gridHeight, d);
  Image out;
  EXPECT_TRUE(renderer.ReadPixels(out));
  return out;
}

int64_t DifferingPixels(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int64_t count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

int64_t LitPixels(const Image& image) {
  int64_t count = 0;
  for (uint32_t p : image.pixels) count += (p & 0xFFFFFFu) != 0;
  return count;
}

TEST(SdlRenderer, PictureSizedTexturesDrawExactlyLikePaddedOnes) {
  auto backend = OpenBackend(true);
  ASSERT_NE(backend, nullptr);
  platform::SdlRenderer& renderer = *backend->Rasteriser();
  const Image picture = TestPicture(300, 200, 7);
  // Coordinates are fractions of 512 x 256 for both: one holds the picture alone, the other the
  // padded texels, as textures were made before.
  const TextureId alone = renderer.CreateTexture(picture, 512, 256);
  const TextureId padded = renderer.CreateTexture(PaddedTo(picture, 512, 256));
  ASSERT_NE(alone, 0u);
  ASSERT_NE(padded, 0u);
  const Image a = DrawScene(renderer, alone, 512, 256);
  const Image b = DrawScene(renderer, padded, 512, 256);
  EXPECT_GT(LitPixels(a), kWidth * kHeight / 2);
  EXPECT_EQ(DifferingPixels(a, b), 0);
}

TEST(SdlRenderer, TrimmingLeavesEveryPixelAsAWholeDrawWouldAndFillsLess) {
  auto backend = OpenBackend(true);
  ASSERT_NE(backend, nullptr);
  platform::SdlRenderer& renderer = *backend->Rasteriser();
  renderer.SetCountPixels(true);
  const TextureId texture = renderer.CreateTexture(TestPicture(300, 200, 11), 512, 256);
  renderer.SetTrimming(false);
  const Image whole = DrawScene(renderer, texture, 512, 256);
  renderer.Present();
  const auto wholeStats = renderer.Stats();
  EXPECT_EQ(wholeStats.pixelsFilled, wholeStats.pixelsAsked);
  renderer.SetTrimming(true);
  const Image trimmed = DrawScene(renderer, texture, 512, 256);
  const int64_t asked = renderer.Stats().pixelsAsked - wholeStats.pixelsAsked;
  const int64_t filled = renderer.Stats().pixelsFilled - wholeStats.pixelsFilled;
  EXPECT_EQ(DifferingPixels(whole, trimmed), 0);
  EXPECT_EQ(asked, wholeStats.pixelsAsked);
  EXPECT_LT(filled, asked * 9 / 10);
}

TEST(SdlRenderer, TrimmingInPartsDrawsExactlyLikeOneClipAndFillsLess) {
  auto backend = OpenBackend(true);
  ASSERT_NE(backend, nullptr);
  platform::SdlRenderer& renderer = *backend->Rasteriser();
  renderer.SetCountPixels(true);
  // Content in an L down the left side and along the bottom, blank above and to the right: parts
  // cut across the content meet there.
  Image picture = TestPicture(300, 200, 5);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (x >= 80 && y < 144) picture.At(x, y) = 0;
    }
  }
  const TextureId texture = renderer.CreateTexture(picture, 512, 256);
  auto draw = [&](bool trim, bool inParts, int64_t& filled) {
    renderer.SetTrimming(trim);
    renderer.SetTrimmingInParts(inParts);
    const int64_t before = renderer.Stats().pixelsFilled;
    const Image image = DrawScene(renderer, texture, 512, 256);
    filled = renderer.Stats().pixelsFilled - before;
    renderer.Present();
    return image;
  };
  int64_t wholeFilled = 0, clipFilled = 0, partsFilled = 0;
  const Image whole = draw(false, false, wholeFilled);
  const Image oneClip = draw(true, false, clipFilled);
  const Image parts = draw(true, true, partsFilled);
  EXPECT_GT(LitPixels(parts), kWidth * kHeight / 4);
  EXPECT_EQ(DifferingPixels(whole, parts), 0);
  EXPECT_EQ(DifferingPixels(oneClip, parts), 0);
  EXPECT_LT(partsFilled, clipFilled * 9 / 10);
  EXPECT_LE(clipFilled, wholeFilled);
}

TEST(SdlRenderer, FragmentProgramsDrawExactlyLikeTheFixedFunctionStage) {
  auto backend = OpenBackend(true);
  ASSERT_NE(backend, nullptr);
  platform::SdlRenderer& renderer = *backend->Rasteriser();
  // A rectangle texture (a picture inside a larger grid), a texture the size of its grid, and quads
  // without a texture: each kind of program.
  const TextureId inGrid = renderer.CreateTexture(TestPicture(300, 200, 3), 512, 256);
  const TextureId exact = renderer.CreateTexture(TestPicture(256, 256, 9), 256, 256);
  ASSERT_NE(inGrid, 0u);
  ASSERT_NE(exact, 0u);
  auto draw = [&] {
    renderer.Clear(0);
    for (const TileDraw& d : Scene()) {
      Draw(renderer, inGrid, 512, 256, d);
      TileDraw shifted = d;
      shifted.x += 40;
      shifted.y += 30;
      Draw(renderer, exact, 256, 256, shifted);
      shifted.x += 40;
      shifted.scale *= 0.25;
      Draw(renderer, 0, 256, 256, shifted);
    }
    Image out;
    EXPECT_TRUE(renderer.ReadPixels(out));
    renderer.Present();
    return out;
  };
  ASSERT_TRUE(renderer.SetFragmentPrograms(true)) << "the driver drew without fragment programs";
  EXPECT_TRUE(renderer.RectangleTextures());
  const Image programs = draw();
  EXPECT_FALSE(renderer.SetFragmentPrograms(false));
  const Image fixedFunction = draw();
  EXPECT_GT(LitPixels(programs), kWidth * kHeight / 2);
  EXPECT_EQ(DifferingPixels(programs, fixedFunction), 0);
}

TEST(SdlRenderer, AnUnchangedFrameIsNotDrawnAgain) {
  auto backend = OpenBackend(true);
  ASSERT_NE(backend, nullptr);
  platform::SdlRenderer& renderer = *backend->Rasteriser();
  const TextureId texture = renderer.CreateTexture(TestPicture(64, 64, 3));
  const TileDraw sprite{0, 0, 64, 64, 10, 10, 0, 1, kDrawnWhite, kAlphaBlend, false};
  auto frame = [&](bool clear, float x) {
    if (clear) renderer.Clear(0);
    TileDraw d = sprite;
    d.x = x;
    Draw(renderer, texture, 64, 64, d);
    renderer.Present();
  };
  const struct {
    const char* what;
    bool clear;
    float x;
    bool invalidate;
    bool drawn;
  } steps[] = {
      {"first frame", true, 10, false, true},
      {"the same again", true, 10, false, false},
      {"and again", true, 10, false, false},
      {"moved", true, 11, false, true},
      {"the window lost its picture", true, 11, true, true},
      {"unchanged after that", true, 11, false, false},
      {"no clear: drawn over what is there", false, 11, false, true},
      {"no clear, the same", false, 11, false, true},
      {"cleared again", true, 11, false, true},
  };
  for (const auto& step : steps) {
    if (step.invalidate) renderer.Invalidate();
    const uint64_t before = renderer.Stats().framesDrawn;
    frame(step.clear, step.x);
    EXPECT_EQ(renderer.Stats().framesDrawn - before, step.drawn ? 1u : 0u) << step.what;
  }
  // A texture changed or gone changes the picture even when the quads are the same.
  const TextureId other = renderer.CreateTexture(TestPicture(8, 8, 5));
  const uint64_t before = renderer.Stats().framesDrawn;
  renderer.DestroyTexture(other);
  frame(true, 11);
  EXPECT_EQ(renderer.Stats().framesDrawn - before, 1u);
}

// The same frames drawn as they come and replayed from the recording: the pictures read agree,
// also when a frame draws over the last one without clearing, draws a texture destroyed later in
// the frame, or changes a texture it has drawn.
TEST(RecordingRenderer, ReplayedFramesMatchFramesDrawnAsTheyCome) {
  auto live = OpenBackend(true);
  auto replay = OpenBackend(false);
  ASSERT_NE(live, nullptr);
  ASSERT_NE(replay, nullptr);
  std::vector<Image> pictures[2];
  int index = 0;
  for (platform::HeadlessBackend* backend : {live.get(), replay.get()}) {
    Renderer& r = *backend->GetRenderer();
    const TextureId a = r.CreateTexture(TestPicture(300, 200, 21), 512, 256);
    const TextureId b = r.CreateTexture(TestPicture(64, 64, 22));
    const TileDraw big{0, 0, 300, 200, 0, 0, 0, 1, kDrawnWhite, kAlphaBlend, false};
    const TileDraw small{0, 0, 64, 64, 100, 50, 15, 1.5, kDrawnWhite, kAlphaBlend, false};
    auto read = [&] {
      Image out;
      EXPECT_TRUE(r.ReadPixels(out));
      pictures[index].push_back(out);
    };
    // 1: a plain frame.
    r.Clear(0);
    Draw(r, a, 512, 256, big);
    read();
    r.Present();
    // 2: no clear, more drawn over it.
    Draw(r, b, 64, 64, small);
    read();
    r.Present();
    // 3: a texture drawn, then destroyed before the frame is shown.
    r.Clear(0xFF102030u);
    Draw(r, b, 64, 64, small);
    r.DestroyTexture(b);
    read();
    r.Present();
    // 4: a texture drawn, changed, drawn again.
    const TextureId c = r.CreateTexture(TestPicture(64, 64, 23));
    r.Clear(0);
    Draw(r, c, 64, 64, small);
    ASSERT_TRUE(r.UpdateTexture(c, TestPicture(64, 64, 24)));
    TileDraw moved = small;
    moved.x = 200;
    Draw(r, c, 64, 64, moved);
    read();
    r.Present();
    ++index;
  }
  ASSERT_EQ(pictures[0].size(), pictures[1].size());
  for (size_t i = 0; i < pictures[0].size(); ++i) {
    EXPECT_GT(LitPixels(pictures[0][i]), 1000) << "frame " << i + 1;
    EXPECT_EQ(DifferingPixels(pictures[0][i], pictures[1][i]), 0) << "frame " << i + 1;
  }
  // Replaying draws the frames read and nothing else.
  EXPECT_EQ(replay->Rasteriser()->Stats().framesDrawn, pictures[1].size());
}

}  // namespace
