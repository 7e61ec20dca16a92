// What the window costs before the game's own work: the real backend's window and OpenGL context
// (the same code the game opens its window with), cleared, one small picture drawn and presented 90
// times a second, nothing else loaded. The one picture matters: the first textured, blended quad is
// what makes a software OpenGL driver generate its drawing code. Prints the processor share and peak memory
// over the span, the floor under the game's own figures from scripts/measure-window.sh (which runs this under
// the same display).
//
//   build/bench/window_floor [seconds]     (on an X display)

#include "platform/SdlBackend.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <time.h>

namespace {

constexpr int kFramesPerSecond = 90;
// Two clear colours in turn, so that no frame equals the one shown and each is really presented.
constexpr uint32_t kClearColors[2] = {0xFF000000u, 0xFF010101u};
constexpr int kPictureSize = 64;

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double WallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The process's peak resident size in MB, as /proc reports it (VmHWM).
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::strtod(argv[1], nullptr) : 10.0;
  platform::SdlBackend backend;
  std::string error;
  platform::Renderer* renderer = backend.OpenWindow(platform::WindowSettings{}, error);
  if (renderer == nullptr) {
    std::fprintf(stderr, "window_floor: %s\n", error.c_str());
    return 1;
  }
  platform::Image picture;
  picture.width = picture.height = kPictureSize;
  picture.pixels.assign(static_cast<size_t>(kPictureSize) * kPictureSize, 0xC0E08040u);
  const platform::TextureId texture = renderer->CreateTexture(picture, kPictureSize, kPictureSize);
  platform::Vertex corners[4];
  const float x[4] = {100, 100 + kPictureSize, 100 + kPictureSize, 100};
  const float y[4] = {100, 100, 100 + kPictureSize, 100 + kPictureSize};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) corners[i] = {x[i], y[i], 0xFEFFFFFFu, uv[i][0], uv[i][1]};
  const int64_t frequency = backend.CounterFrequency();
  const int64_t step = frequency / kFramesPerSecond;
  const double processor0 = ProcessorSeconds();
  const double wall0 = WallSeconds();
  int64_t due = backend.Counter();
  long frames = 0;
  while (WallSeconds() - wall0 < seconds) {
    platform::Event event;
    while (backend.PollEvent(event)) {
    }
    renderer->Clear(kClearColors[frames % 2]);
    renderer->DrawQuad(corners, texture, platform::BlendState{});
    renderer->Present();
    ++frames;
    due += step;
    backend.WaitUntil(due);
  }
  const double wall = WallSeconds() - wall0;
  std::printf("window alone: %.3f cores, peak %.1f MB, %.0f frames/s\n",
              (ProcessorSeconds() - processor0) / wall, PeakMegabytes(), static_cast<double>(frames) / wall);
  return 0;
}
