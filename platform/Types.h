#pragma once
// Plain data shared by the platform layer and the engine: pictures, vertices, blend factors.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A picture in memory: width x height pixels, each 0xAARRGGBB, rows top to bottom, not premultiplied.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  bool Empty() const { return width <= 0 || height <= 0; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// One corner of a textured quad, in back-buffer pixels with the Direct3D convention (pixel centres
// on integer coordinates); the renderer shifts to its own convention. colour is 0xAARRGGBB.
struct Vertex {
  float x = 0;
  float y = 0;
  uint32_t color = 0xFFFFFFFF;
  float u = 0;
  float v = 0;
};

enum class BlendFactor : uint8_t {
  Zero,
  One,
  SrcColor,
  InvSrcColor,
  SrcAlpha,
  InvSrcAlpha,
  DestColor,
  InvDestColor,
  DestAlpha,
  InvDestAlpha,
};

struct BlendState {
  BlendFactor src = BlendFactor::SrcAlpha;
  BlendFactor dst = BlendFactor::InvSrcAlpha;
  bool operator==(const BlendState&) const = default;
};

// Handle of a texture owned by a renderer; 0 is "no texture".
using TextureId = uint32_t;

}  // namespace platform
