#pragma once
// A headless screen with a device for engine tests: backend (recording renderer, recorded message
// boxes), application object and an initialised screen, declared so that they are torn down in the
// right order (components made by a test must go before the fixture).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Application.h"
#include "engine/OmegaScreen.h"
#include "platform/HeadlessBackend.h"
#include "platform/RecordingRenderer.h"

namespace test_support {

class ScreenFixture {
 public:
  // Options of the headless backend (rasterise: draw through the offscreen OpenGL renderer too).
  explicit ScreenFixture(platform::HeadlessOptions options = {}) : backend(std::move(options)) {
    screen.SetWindow(&backend);
    screen.Initialize();
    Recorder().SetKeepTexturePixels(true);
  }

  platform::RecordingRenderer& Recorder() { return *backend.Recorder(); }
  const std::vector<platform::RecordedMessageBox>& Boxes() const { return backend.MessageBoxes(); }
  // Quads drawn since the last Clear.
  const std::vector<platform::RecordedQuad>& Quads() { return Recorder().CurrentFrame(); }

  platform::HeadlessBackend backend;
  engine::TApplication app{backend};
  engine::TOmegaScreen screen{&app};
};

// A picture of one colour, with optional single pixels set afterwards.
inline platform::Image SolidImage(int width, int height, uint32_t argb) {
  platform::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, argb);
  return image;
}

// A bottom-up 24-bit BMP file of the picture (alpha dropped: bitmaps are opaque).
std::vector<uint8_t> EncodeBmp(const platform::Image& image);
// A PNG file of the picture; empty when encoding fails.
std::vector<uint8_t> EncodePng(const platform::Image& image);

}  // namespace test_support
