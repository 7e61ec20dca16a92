// Screenshots of a headless run: only the frames saved are drawn, replayed from the recording, and
// they show what drawing every frame shows.

#include "tests/support/GameFolder.h"
#include "tests/support/ScreenFixture.h"

#include "app/GameHarness.h"
#include "platform/ImageCodec.h"
#include "platform/SdlRenderer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Frames of both logos (the run that draws every frame draws them all).
const std::vector<int64_t> kShots = {120, 300};
constexpr int64_t kFrames = 301;
constexpr uint64_t kSeed = 5;

platform::Image ReadPng(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  platform::Image image;
  EXPECT_TRUE(platform::DecodeImage(bytes.data(), bytes.size(), image)) << file;
  return image;
}

// Runs the game with screenshots at kShots into dir; returns the frames the rasteriser drew.
uint64_t RunWithScreenshots(bool everyFrame, const fs::path& dir) {
  test_support::ScopedGameFolder folder;
  platform::HeadlessOptions options;
  options.screenshotFrames.insert(kShots.begin(), kShots.end());
  options.screenshotDir = dir.string();
  options.rasterise = everyFrame;
  app::TFormOptions formOptions;
  formOptions.seed = kSeed;
  formOptions.enterWinsRace = true;  // the tour wins its race with Enter
  app::GameHarness game(options, formOptions);
  EXPECT_TRUE(game.Start());
  // SDL unloads its OpenGL side with the window; kept loaded, the sanitizer's leak check can still
  // read what the driver holds.
  test_support::KeepLoadedLibrariesResident();
  game.RunFrames(kFrames);
  EXPECT_EQ(game.Backend().Screenshots().size(), kShots.size());
  return game.Backend().Rasteriser() != nullptr ? game.Backend().Rasteriser()->Stats().framesDrawn : 0;
}

TEST(Screenshots, OnlyTheFramesSavedAreDrawnAndTheyMatchDrawingEveryFrame) {
  const fs::path base = fs::temp_directory_path() / ("kartova_shots_" + std::to_string(::getpid()));
  const fs::path live = base / "every_frame";
  const fs::path replayed = base / "replayed";
  fs::create_directories(live);
  fs::create_directories(replayed);
  const uint64_t drawnLive = RunWithScreenshots(true, live);
  const uint64_t drawnReplayed = RunWithScreenshots(false, replayed);
  EXPECT_GT(drawnLive, kShots.size());
  EXPECT_EQ(drawnReplayed, kShots.size());
  for (int64_t frame : kShots) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame));
    const platform::Image a = ReadPng(live / name);
    const platform::Image b = ReadPng(replayed / name);
    ASSERT_EQ(a.width, 800) << name;
    ASSERT_EQ(b.width, a.width) << name;
    ASSERT_EQ(b.height, a.height) << name;
    int64_t lit = 0, differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
      lit += (a.pixels[i] & 0xFFFFFFu) != 0;
      differing += a.pixels[i] != b.pixels[i];
    }
    EXPECT_GT(lit, 1000) << name;
    EXPECT_EQ(differing, 0) << name;
  }
  std::error_code ec;
  fs::remove_all(base, ec);
}

}  // namespace
