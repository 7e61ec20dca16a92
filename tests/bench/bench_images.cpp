// Image lists and sprites at the game's scale.
//
// LoadAndBuildArchive: an archive of 150 pictures (half PNG, half BMP; 100 of 64 x 64, 40 of
// 128 x 128, 8 of 256 x 256 and 2 of 800 x 600, with busy content so that PNG decoding has work)
// is parsed, decoded and given textures on the recording device. Goal: under 150 ms.
//
// UpdateAndDrawSprites: one frame of 2,000 moving sprites (FreeDead, UpdateAll, DrawAll between
// Clear/BeginScene and EndScene) into the recording renderer, in microseconds per frame.

#include "tests/support/ScreenFixture.h"

#include "engine/ImageArchive.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaSprite.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct PictureMix {
  int count;
  int size;  // square side; 0 = a full 800 x 600 screen
};
constexpr PictureMix kMix[] = {{100, 64}, {40, 128}, {8, 256}, {2, 0}};
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kSpriteCount = 2000;

platform::Image BusyPicture(int width, int height, uint32_t seed) {
  platform::Image image = test_support::SolidImage(width, height, 0);
  uint32_t state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const uint32_t noise = (state >> 24) & 0x1F;
      const uint32_t r = (x * 255 / width + noise) & 0xFF;
      const uint32_t g = (y * 255 / height + noise) & 0xFF;
      const uint32_t b = ((x ^ y) + noise) & 0xFF;
      image.At(x, y) = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  return image;
}

std::vector<uint8_t> MakeArchive() {
  std::vector<archive::ArchiveItem> items;
  for (const PictureMix& mix : kMix) {
    for (int i = 0; i < mix.count; ++i) {
      const int width = mix.size > 0 ? mix.size : kScreenWidth;
      const int height = mix.size > 0 ? mix.size : kScreenHeight;
      const platform::Image picture = BusyPicture(width, height, static_cast<uint32_t>(items.size()));
      archive::ArchiveItem item;
      item.name = "picture" + std::to_string(items.size());
      const bool png = items.size() % 2 == 0;
      item.pictureClass = png ? archive::kPngClass : archive::kBitmapClass;
      item.pictureData = png ? test_support::EncodePng(picture) : test_support::EncodeBmp(picture);
      item.hasTileWidth = item.hasTileHeight = true;
      item.tileWidth = width / 2;
      item.tileHeight = height / 2;
      item.hasTransparentColor = item.hasTransparent = true;
      item.transparentColor = 0x00FF00FF;
      item.transparent = true;
      items.push_back(std::move(item));
    }
  }
  return archive::WriteArchive(items);
}

void LoadAndBuildArchive(benchmark::State& state) {
  const std::vector<uint8_t> bytes = MakeArchive();
  test_support::ScreenFixture fx;
  fx.Recorder().SetKeepTexturePixels(false);
  engine::TOmegaImageList list;
  list.SetOmegaScreen(&fx.screen);
  for (auto _ : state) {
    list.ImageList().LoadFromStream(bytes);  // also frees the textures of the last round
    list.BuildAll();
    benchmark::DoNotOptimize(list.ImageList().Items(0)->Texture());
  }
  state.counters["pictures"] = list.ImageList().Count();
  state.counters["archive_MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(LoadAndBuildArchive)->Unit(benchmark::kMillisecond);

// A world object: drifts down with the scroll and wraps, as road pieces stream past.
class TDrifting : public engine::TSprite {
 public:
  TDrifting(engine::TOmegaSprite* engine, engine::TImageListItem* image, int32_t index) : TSprite(engine) {
    SetImage(image);
    SetZ(index % 7);
    SetX(static_cast<float>(index * 37 % kScreenWidth));
    SetY(static_cast<float>(index * 53 % kScreenHeight));
    SetPatternIndex(index % 4);
    Angle = static_cast<float>(index % 360);
    RotationCenterX = RotationCenterY = 0.5f;
  }
  void Update(float) override {
    float y = Y() + kScroll;
    if (y > kScreenHeight) y -= kScreenHeight + Height();
    SetY(y);
  }

 private:
  static constexpr float kScroll = 3.5f;
};

void UpdateAndDrawSprites(benchmark::State& state) {
  test_support::ScreenFixture fx;
  fx.Recorder().SetKeepTexturePixels(false);
  engine::TOmegaImageList list;
  list.SetOmegaScreen(&fx.screen);
  std::vector<engine::TImageListItem*> images;
  for (int i = 0; i < 8; ++i) {
    engine::TImageListItem* item = list.ImageList().Add();
    engine::TPicture picture;
    picture.SetGraphic(test_support::SolidImage(64, 64, 0xFFFFFFFF));
    item->SetPicture(picture);
    item->SetTileWidth(32);
    item->SetTileHeight(32);
    images.push_back(item);
  }
  list.BuildAll();
  engine::TOmegaSprite sprites;
  for (int i = 0; i < kSpriteCount; ++i)
    sprites.Make<TDrifting>(images[static_cast<size_t>(i) % images.size()], i);
  for (auto _ : state) {
    fx.screen.Clear(0, 0, 0, 255);
    fx.screen.BeginScene();
    sprites.FreeDead();
    sprites.UpdateAll(0);
    sprites.DrawAll();
    fx.screen.EndScene();
  }
  state.counters["quads_per_frame"] = static_cast<double>(fx.Recorder().LastFrame().size());
}
BENCHMARK(UpdateAndDrawSprites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
