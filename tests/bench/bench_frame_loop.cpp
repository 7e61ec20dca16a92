// Frame-loop figures: the processor share of the idle frame loop at 90 frames per second in a real
// window (SDL's offscreen OpenGL driver when there is no display), and the quads per second of the
// drawing core into the recording renderer and into OpenGL.
//
//   build/bench/bench_frame_loop [seconds]

#include "app/Form1.h"
#include "engine/Application.h"
#include "engine/OmegaRenderer.h"
#include "engine/OmegaScreen.h"
#include "platform/HeadlessBackend.h"
#include "platform/SdlBackend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Adds user and system time over all threads of the process, so a share worked out from it can
// exceed 100 % of one core. Dividing by the double 1e6 keeps the fraction: 2 s and 250000 us give
// 2.25.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts from an arbitrary start on a clock that is never set back, so only the difference of two
// readings means anything.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void IdleLoop(double seconds) {
  platform::SdlBackend backend;
  engine::TApplication application(backend);
  app::TForm1 form(application);
  form.FormCreate();
  form.FormShow();
  const double wallStart = Now();
  const double cpuStart = CpuSeconds();
  const int64_t framesStart = form.FrameCount;
  while (Now() - wallStart < seconds) application.ProcessTurn();
  // Read again because the last turn may run past the requested time; both rates divide by the
  // time really spent.
  const double wall = Now() - wallStart;
  const double cpu = CpuSeconds() - cpuStart;
  const int64_t frames = form.FrameCount - framesStart;
  std::printf("idle frame loop (%s renderer): %.1f frames/s, processor %.1f %% of one core over %.1f s\n",
              backend.GetRenderer()->Name().c_str(), frames / wall, 100.0 * cpu / wall, wall);
}

void QuadRate(bool rasterise) {
  platform::HeadlessOptions options;
  options.rasterise = rasterise;
  platform::HeadlessBackend backend(options);
  engine::TApplication application(backend);
  engine::TOmegaScreen screen(&application);
  screen.SetWindow(&backend);
  screen.Initialize();
  platform::Image tile;
  tile.width = tile.height = 32;
  tile.pixels.assign(32 * 32, 0xFF3080C0u);
  engine::TQuadSource source;
  source.texture = backend.GetRenderer()->CreateTexture(tile);
  // Image, texture and tile are all 32 x 32, so the single row and column cover the whole texture.
  source.imageWidth = source.imageHeight = source.textureWidth = source.textureHeight = 32;
  source.tileWidth = source.tileHeight = 32;
  source.rows = source.cols = 1;
  engine::TOmegaRenderer renderer;
  renderer.Bind(&screen);
  renderer.Reset();
  constexpr int kQuadsPerFrame = 2000;
  const double start = Now();
  int64_t quads = 0;
  int frames = 0;
  // The clock is looked at once per frame, so only whole frames of 2000 quads are counted and the
  // run ends a little after one second.
  while (Now() - start < 1.0) {
    screen.Clear(0, 0, 0, 0);
    screen.BeginScene();
    for (int i = 0; i < kQuadsPerFrame; ++i) {
      // Moved every frame: an unchanged frame would not be drawn again.
      const float x = static_cast<float>((i * 37 + frames) % 768);
      // The limits 768 and 568 are 800 - 32 and 600 - 32, so the corners passed below stay within
      // 800 x 600. Quad 30 in frame 5 gets x = 1115 % 768 = 347 and y = 1590 % 568 = 454.
      const float y = static_cast<float>((i * 53) % 568);
      engine::DrawQuadCore(renderer, source, x, y, x + 32, y, x + 32, y + 32, x, y + 32,
                           static_cast<float>(i % 360), 0.5f, 0.5f, 1, 1, engine::TCornerColors{}, false,
                           false, 0, i % 3);
    }
    screen.EndScene();
    quads += kQuadsPerFrame;
    ++frames;
  }
  const double elapsed = Now() - start;
  std::printf("drawing core into %s: %.0f quads/s (%d frames of %d quads, %.1f us per quad)\n",
              rasterise ? "offscreen OpenGL" : "the recording renderer", quads / elapsed, frames,
              kQuadsPerFrame, 1e6 * elapsed / quads);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  // The game reads its sounds and pictures relative to its folder.
  if (chdir(KARTOVA_GAME_DIR) != 0) std::perror(KARTOVA_GAME_DIR);
  // Must come before IdleLoop creates the SDL backend, since SDL reads its driver variables when
  // it starts. The final 0 leaves a driver already chosen in the environment in place.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  IdleLoop(seconds);
  QuadRate(false);
  QuadRate(true);
  return 0;
}
