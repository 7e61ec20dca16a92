// Game speed on a slow display: the whole game in a real window (SDL's offscreen OpenGL driver),
// in a race, with an artificial drawing load on every picture shown. Prints game frames per
// wall-clock second, pictures presented per second and race-clock seconds per second: without a
// load, with a load that lets a picture end no sooner than two of the unloaded run's picture
// intervals after the last one (which halves the presented rate however cheap the drawing itself
// is), and with that load and catching up switched off (the frame timer without a minimum rate runs
// one game frame per picture, so the game runs at the presented rate). Pictures more than 1/10 s apart are
// counted too: there catching up stops at 1/10 s (the machine itself stalled) and the game slows.
// A run paced like a window on a 60 Hz display (a present waits for the next retrace) shows what
// waiting for the retrace saves. Each run prints the process's processor share (all threads).
//
//   build/bench/bench_slow_display [seconds per run]

#include "tests/support/Autopilot.h"
#include "tests/support/FrontedWindow.h"

#include "app/Form1.h"
#include "engine/Application.h"
#include "race/Race.h"
#include "race/RaceControl.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// How a present waits.
struct Pacing {
  double loadMs = 0;     // until that long after the last present ended: a display that cannot keep up
  double retraceMs = 0;  // for the next retrace of a display refreshing that often; a picture later
                         // than the retrace after the last one goes out at once (adaptive swap)
};

// A device whose presents wait as a slow display's, or a display's retrace, would make them.
class LoadedRenderer final : public platform::Renderer {
 public:
  LoadedRenderer(platform::Renderer& inner, Pacing pacing) : inner_(inner), pacing_(pacing) {}
  using platform::Renderer::CreateTexture;
  platform::TextureId CreateTexture(const platform::Image& picture, int gridWidth, int gridHeight) override {
    return inner_.CreateTexture(picture, gridWidth, gridHeight);
  }
  bool UpdateTexture(platform::TextureId texture, const platform::Image& image) override {
    return inner_.UpdateTexture(texture, image);
  }
  void DestroyTexture(platform::TextureId texture) override { inner_.DestroyTexture(texture); }
  int MaxTextureSize() const override { return inner_.MaxTextureSize(); }
  void SetLinearFilter(bool linear) override { inner_.SetLinearFilter(linear); }
  void Clear(uint32_t argb) override { inner_.Clear(argb); }
  void DrawQuad(const platform::Vertex (&corners)[4], platform::TextureId texture,
                platform::BlendState blend) override {
    inner_.DrawQuad(corners, texture, blend);
  }
  void Present() override {
    inner_.Present();
    ++presents_;
    if (pacing_.retraceMs > 0) {
      WaitForRetrace(pacing_.retraceMs / 1000.0);
    } else if (pacing_.loadMs > 0 && last_ > 0) {
      const double wait = last_ + pacing_.loadMs / 1000.0 - Now();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    const double now = Now();
    if (last_ > 0 && now - last_ > kLongGap) ++longGaps_;
    last_ = now;
  }
  bool SetFullScreen(bool fullScreen) override { return inner_.SetFullScreen(fullScreen); }
  bool SetVerticalSync(bool sync) override { return inner_.SetVerticalSync(sync); }
  bool ReadPixels(platform::Image& out) override { return inner_.ReadPixels(out); }
  std::string Name() const override { return inner_.Name(); }
  uint64_t Presents() const { return presents_; }
  uint64_t LongGaps() const { return longGaps_; }

 private:
  // Beyond one tenth of a second between pictures the frame timer stops catching up.
  static constexpr double kLongGap = 0.1;

  void WaitForRetrace(double period) {
    const double now = Now();
    if (retrace_ == 0) retrace_ = now;
    const double due = retrace_ + period;
    if (now <= due) {
      std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
      retrace_ = due;
    } else {
      retrace_ = due + std::floor((now - due) / period) * period;
    }
  }

  platform::Renderer& inner_;
  Pacing pacing_;
  double retrace_ = 0;  // the retrace the last picture went out at
  uint64_t presents_ = 0;
  uint64_t longGaps_ = 0;
  double last_ = 0;
};

// The real window's backend with the loaded device in front of its own.
class LoadedBackend final : public test_support::FrontedWindow {
 public:
  explicit LoadedBackend(Pacing pacing) : pacing_(pacing) {}
  uint64_t Presents() const { return loaded_ ? loaded_->Presents() : 0; }
  uint64_t LongGaps() const { return loaded_ ? loaded_->LongGaps() : 0; }

 protected:
  platform::Renderer* Front(platform::Renderer& inner) override {
    loaded_ = std::make_unique<LoadedRenderer>(inner, pacing_);
    return loaded_.get();
  }

 private:
  Pacing pacing_;
  std::unique_ptr<LoadedRenderer> loaded_;
};

int32_t ClockHundredths(const game::TRace& race) {
  return (race.ClockMinutes * 60 + race.ClockSeconds) * 100 + race.ClockHundredths;
}

struct Figures {
  double gameFrames = 0;  // per wall second
  double presented = 0;
};

Figures Run(const std::string& title, Pacing pacing, bool catchUp, double seconds) {
  LoadedBackend backend(pacing);
  engine::TApplication application(backend);
  app::TForm1 form(application);
  form.FormCreate();
  form.FormShow();
  if (!catchUp) form.OmegaTimer1->SetMinFPS(0);
  // A race under way: past the start lights, the truck driving up the road.
  test_support::StartCareer(form);
  while (form.MenuSlideFrame() <= game::kStartOverFrame) application.ProcessTurn();
  form.FormKeyDown(platform::vk::kUp);

  const double cpuStart = CpuSeconds();
  const double wallStart = Now();
  const int64_t framesStart = form.FrameCount;
  const uint64_t presentsStart = backend.Presents();
  const uint64_t gapsStart = backend.LongGaps();
  const int32_t clockStart = ClockHundredths(*form.Race);
  while (Now() - wallStart < seconds) application.ProcessTurn();
  const double wall = Now() - wallStart;
  const double cores = (CpuSeconds() - cpuStart) / wall;
  const double gameFrames = static_cast<double>(form.FrameCount - framesStart);
  const double presents = static_cast<double>(backend.Presents() - presentsStart);
  const double clock = (clockStart - ClockHundredths(*form.Race)) / 100.0;
  std::printf(
      "%-44s %5.1f game frames/s  %5.1f presented/s  race clock %.2f s/s  %llu gaps > 0.1 s  %.2f cores  "
      "(%.1f s)\n",
      title.c_str(), gameFrames / wall, presents / wall, clock / wall,
      static_cast<unsigned long long>(backend.LongGaps() - gapsStart), cores, wall);
  return {gameFrames / wall, presents / wall};
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  if (chdir(KARTOVA_GAME_DIR) != 0) std::perror(KARTOVA_GAME_DIR);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const Figures free = Run("no drawing load", {}, true, seconds);
  constexpr double kRetraceMs = 1000.0 / 60;
  Run("waiting for a 60 Hz display's retrace", {.retraceMs = kRetraceMs}, true, seconds);
  // Twice the unloaded picture interval: the presented rate halves.
  constexpr double kSlower = 2;
  const double loadMs =
      kSlower * (free.presented > 0 ? 1000.0 / free.presented : 1000.0 / app::TForm1::kTargetFPS);
  char title[64];
  std::snprintf(title, sizeof title, "a picture at most every %.1f ms", loadMs);
  Run(title, {.loadMs = loadMs}, true, seconds);
  std::snprintf(title, sizeof title, "a picture every %.1f ms, no catching up", loadMs);
  Run(title, {.loadMs = loadMs}, false, seconds);
  return 0;
}
