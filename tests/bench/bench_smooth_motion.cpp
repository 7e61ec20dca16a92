// Smooth motion on simulated displays of 60, 75, 120, 144 and 165 Hz, with smooth motion off and on
// side by side. The whole game runs through its real frame loop (application, frame timer, screen)
// on a clock of the benchmark's own: the loop's rests move the clock on at once, each game frame
// costs a fixed stretch of it and each present a stretch for drawing, after which the present waits
// for the display's next retrace, on a grid of the display's period. So pictures go out exactly as a
// window's that waits for the retrace would, and every run is repeatable.
//
// The race: no opponents, walls and pickups taken away, the truck held at its top speed heading
// straight up the screen, so the road scrolls at a constant speed. For each picture shown the
// benchmark reads where the road's pieces are drawn and prints:
//   - the scroll step per picture (pixels) and its coefficient of variation (standard deviation over
//     mean): 0 for perfectly even motion;
//   - the delay from a game frame to the first picture that shows anything of it, and the lag of
//     what a picture shows (the time since the world was where the picture shows it), averaged;
//   - the processor time of a race frame, of a picture shown between game frames, and in all per
//     second of play (this thread, medians of five runs each, off and on back to back; the pictures
//     are recorded, not rasterised).
// Goals: coefficient of variation at most 2 % with smooth motion on, its lag at most one game frame
// (11.1 ms) more than off, its race frame's processor time at most 10 % above off.
//
//   build/bench/bench_smooth_motion [seconds of play per run]
//   build/bench/bench_smooth_motion --window [seconds]
//
// With --window the empty road and then the full field run in a real window on the display $DISPLAY
// names, smooth motion off and then on, and the benchmark prints what it took the display to be, pictures and
// game frames per second, the processor share, and how even the pictures' intervals and the road's steps were
// (under a virtual X display there is no real retrace: see the intervals).

#include "tests/support/Autopilot.h"
#include "tests/support/FrontedWindow.h"
#include "tests/support/GameFolder.h"
#include "tests/support/SimulatedDisplay.h"

#include "app/Form1.h"
#include "engine/Application.h"
#include "engine/FramePresenter.h"
#include "engine/MotionRenderer.h"
#include "race/Player.h"
#include "race/Race.h"
#include "race/RaceControl.h"
#include "world/Bonus.h"
#include "world/RoadRock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using test_support::SimulatedClock;

// Virtual cost of a game frame and of drawing a picture before it waits for the retrace.
constexpr double kFrameCostMs = 1.0;
constexpr double kDrawCostMs = 1.0;
constexpr double kPieceHeight = 300;
constexpr double kGameFrameMs = 1000.0 / app::TForm1::kTargetFPS;
const char* const kRoadPictures[] = {"r_str",      "r_left",      "r_right",   "r_str_right",
                                     "r_str_left", "r_right_str", "r_left_str"};

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Times the screen's pictures between game frames and notes the fraction each was blended by.
class TimedPresenter final : public engine::TFramePresenter {
 public:
  explicit TimedPresenter(engine::TFramePresenter& inner) : inner_(inner) {}
  double PacingRate() const override { return inner_.PacingRate(); }
  bool PresentBetweenFrames(float fraction) override {
    fraction_ = fraction;
    active_ = true;
    const double start = ThreadCpuSeconds();
    const bool shown = inner_.PresentBetweenFrames(fraction);
    if (shown) cpu += ThreadCpuSeconds() - start;
    active_ = false;
    return shown;
  }
  // The fraction of the picture being shown between frames; false while a game frame shows its own.
  bool Active() const { return active_; }
  float Fraction() const { return fraction_; }
  double cpu = 0;

 private:
  engine::TFramePresenter& inner_;
  float fraction_ = 1;
  bool active_ = false;
};

struct Shown {
  int64_t time;      // the retrace it went out on
  double index;      // the game frame whose picture it shows, fractions for blends
  double roadPhase;  // where the road's pieces are drawn, modulo their height
};

struct Figures {
  double step = 0, cv = 0, firstDelayMs = 0, lagMs = 0, frameCpuUs = 0, presentCpuUs = 0, cpuPerSecondMs = 0;
  double pictures = 0;
};

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

double StdDev(const std::vector<double>& v) {
  const double m = Mean(v);
  double sum = 0;
  for (double x : v) sum += (x - m) * (x - m);
  return v.size() < 2 ? 0 : std::sqrt(sum / static_cast<double>(v.size()));
}

// The kind of race: the road alone with the truck held at top speed straight up (even scroll), or
// the full field of nine opponents on the longest road with the autopilot driving (a race frame as
// heavy as they come, for the processor time).
enum class Field { Empty, Full };

// Enters a race on the longest road; gives the textures of the road's pieces.
std::vector<platform::TextureId> EnterRace(app::TForm1& form, Field field) {
  test_support::StartCareer(form);
  form.LeaveState(app::ssRace);
  form.Race->OpponentCount = field == Field::Empty ? 0 : 9;
  form.Race->RoadLength = game::kMaxRoadLength;
  form.EnterState(app::ssRace);
  std::vector<platform::TextureId> road;
  for (const char* name : kRoadPictures) {
    if (engine::TImageListItem* item = form.GameImageList->ImageList().Find(name))
      road.push_back(item->UseTexture());
  }
  return road;
}

// Before each game frame of the empty road: walls and pickups go, the truck is held at its top speed
// once it may drive.
void KeepTheRoadClear(app::TForm1& form) {
  for (int32_t i = 0; i < form.OmegaSprite1->Count(); ++i) {
    engine::TSprite* s = form.OmegaSprite1->Items(i);
    if (dynamic_cast<game::TRoadRock*>(s) != nullptr || dynamic_cast<game::TBonus*>(s) != nullptr) s->Kill();
  }
  game::TPlayer* player = form.Race->Player;
  if (player != nullptr && player->ControlEnabled) player->Speed = player->MaxSpeed;
}

// Where the road's pieces are drawn in a picture, modulo their height (-1: none drawn): the piece
// nearest the middle of the screen (one made in this frame lies above the screen).
double RoadPhase(const std::vector<platform::RecordedQuad>& quads,
                 const std::vector<platform::TextureId>& road) {
  double phase = -1, best = 1e9;
  for (const platform::RecordedQuad& q : quads) {
    if (std::find(road.begin(), road.end(), q.texture) == road.end()) continue;
    const double middle = std::abs(q.corners[0].y + kPieceHeight / 2 - 300);
    if (middle < best) {
      best = middle;
      phase = std::fmod(std::fmod(q.corners[0].y, kPieceHeight) + kPieceHeight, kPieceHeight);
    }
  }
  return phase;
}

Figures Run(double rate, bool smooth, double seconds, Field field) {
  test_support::ScopedGameFolder folder;
  SimulatedClock display;
  display.period = static_cast<int64_t>(std::llround(SimulatedClock::kFrequency / rate));
  display.drawTicks = SimulatedClock::Ticks(kDrawCostMs);
  test_support::SimulatedWindow backend(display, rate);
  engine::TApplication application(backend);
  app::TFormOptions options;
  options.seed = 3;
  app::TForm1 form(application, options);
  form.FormCreate();
  form.FormShow();
  form.OmegaScreen1->SetSmoothMotion(smooth);
  TimedPresenter presenter(*form.OmegaScreen1);
  form.OmegaTimer1->SetPresenter(&presenter);

  const std::vector<platform::TextureId> road = EnterRace(form, field);

  // Each game frame: walls and pickups go, the truck is held at top speed once it may drive; its
  // time and processor time are noted.
  bool measuring = false;
  std::vector<int64_t> frameTimes;  // when each game frame ran, by frame number
  double frameCpu = 0;
  int64_t framesMeasured = 0;
  auto frame = form.OmegaTimer1->OnTimer;
  test_support::Autopilot pilot(form);
  form.OmegaTimer1->OnTimer = [&] {
    if (field == Field::Full) {
      pilot.Step();
    } else {
      KeepTheRoadClear(form);
    }
    const auto number = static_cast<size_t>(application.Frames());
    if (frameTimes.size() <= number) frameTimes.resize(number + 1, 0);
    frameTimes[number] = display.now;
    const double start = ThreadCpuSeconds();
    frame();
    if (measuring) {
      frameCpu += ThreadCpuSeconds() - start;
      ++framesMeasured;
    }
    display.now += SimulatedClock::Ticks(kFrameCostMs);
  };
  if (field == Field::Empty) form.FormKeyDown(platform::vk::kUp);

  // Each picture: when it went out, what it shows and where the road is in it.
  std::vector<Shown> shown;
  backend.Renderer().onShown = [&] {
    if (!measuring) return;
    const double phase = RoadPhase(backend.Renderer().Recorder().LastFrame(), road);
    const auto last = static_cast<double>(application.Frames());
    // Between frames the picture is the last frame's, blended from the one before; a game frame's own
    // picture shows that frame.
    const double index = presenter.Active() ? last - 1 + presenter.Fraction() : last;
    shown.push_back({display.now, index, phase});
  };

  // Past the start lights and up to speed, then the measured stretch.
  const int64_t warmUpEnd =
      display.now + SimulatedClock::Ticks(1000.0 * (game::kAfterStartFrame / 90.0 + 1.0));
  while (display.now < warmUpEnd && !application.Terminated()) application.ProcessTurn();
  measuring = true;
  presenter.cpu = 0;
  const uint64_t presentsStart = form.OmegaTimer1->PresentsBetweenFrames();
  const int64_t end = display.now + SimulatedClock::Ticks(seconds * 1000.0);
  while (display.now < end && !application.Terminated()) application.ProcessTurn();
  measuring = false;
  if (form.ScreenState != app::ssRace)
    std::fprintf(stderr, "the race left its screen (state %d)\n", form.ScreenState);

  Figures f;
  f.pictures = static_cast<double>(shown.size()) / seconds;
  auto timeOf = [&frameTimes](double index) {
    const auto k = static_cast<size_t>(std::floor(index));
    if (k + 1 >= frameTimes.size()) return static_cast<double>(frameTimes.back());
    return frameTimes[k] +
           (index - static_cast<double>(k)) * static_cast<double>(frameTimes[k + 1] - frameTimes[k]);
  };
  // What the display shows at each of its refreshes: the last picture that went out by then. The
  // step is the road's movement from one refresh to the next (0 where a refresh repeats a picture);
  // the lag, how long ago the world was where that refresh shows it.
  std::vector<double> steps, lags;
  size_t current = 0;
  double lastPhase = -1;
  for (int64_t t = shown.empty() ? end : shown.front().time; t < end; t += display.period) {
    while (current + 1 < shown.size() && shown[current + 1].time <= t) ++current;
    const Shown& s = shown[current];
    if (s.roadPhase >= 0 && lastPhase >= 0) {
      steps.push_back(std::fmod(s.roadPhase - lastPhase + kPieceHeight, kPieceHeight));
    }
    lastPhase = s.roadPhase;
    lags.push_back(static_cast<double>(t) - timeOf(s.index));
  }
  f.step = Mean(steps);
  f.cv = f.step > 0 ? StdDev(steps) / f.step : 0;
  std::vector<double> firsts;
  // First showing: the first picture that shows a frame or anything after it.
  if (!shown.empty()) {
    const auto firstFrame = static_cast<size_t>(std::ceil(shown.front().index));
    size_t next = 0;
    for (size_t k = firstFrame; k < frameTimes.size() && frameTimes[k] > 0; ++k) {
      while (next < shown.size() && shown[next].index <= static_cast<double>(k) - 1) ++next;
      if (next == shown.size()) break;
      firsts.push_back(static_cast<double>(shown[next].time - frameTimes[k]));
    }
  }
  f.lagMs = Mean(lags) * 1000.0 / SimulatedClock::kFrequency;
  f.firstDelayMs = Mean(firsts) * 1000.0 / SimulatedClock::kFrequency;
  f.frameCpuUs = framesMeasured > 0 ? frameCpu / static_cast<double>(framesMeasured) * 1e6 : 0;
  const uint64_t between = form.OmegaTimer1->PresentsBetweenFrames() - presentsStart;
  f.presentCpuUs = between > 0 ? presenter.cpu / static_cast<double>(between) * 1e6 : 0;
  f.cpuPerSecondMs = (frameCpu + presenter.cpu) / seconds * 1000.0;
  form.OmegaTimer1->SetPresenter(form.OmegaScreen1.get());
  form.OmegaTimer1->OnTimer = frame;
  backend.Renderer().onShown = nullptr;
  return f;
}

// ---- a real window ----

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The window's device with a watch on it: where the road is in each picture, and when it went out.
class WatchedRenderer final : public platform::Renderer {
 public:
  explicit WatchedRenderer(platform::Renderer& inner) : inner_(inner) {}
  std::vector<platform::TextureId> road;
  struct TShown {
    double time;
    double phase;
  };
  std::vector<TShown> shown;
  bool watching = false;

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
  void Clear(uint32_t argb) override {
    inner_.Clear(argb);
    picture_.clear();
  }
  void DrawQuad(const platform::Vertex (&corners)[4], platform::TextureId texture,
                platform::BlendState blend) override {
    inner_.DrawQuad(corners, texture, blend);
    if (watching && std::find(road.begin(), road.end(), texture) != road.end()) {
      platform::RecordedQuad quad;
      std::copy(std::begin(corners), std::end(corners), quad.corners);
      quad.texture = texture;
      picture_.push_back(quad);
    }
  }
  void Present() override {
    const double start = WallSeconds();
    inner_.Present();
    const double end = WallSeconds();
    if (watching) {
      shown.push_back({end, RoadPhase(picture_, road)});
      presentMs.push_back((end - start) * 1000);
    }
    picture_.clear();
  }
  // How long each present took (drawing, and the wait for the retrace).
  std::vector<double> presentMs;
  bool SetFullScreen(bool fullScreen) override { return inner_.SetFullScreen(fullScreen); }
  bool SetVerticalSync(bool sync) override { return inner_.SetVerticalSync(sync); }
  bool ReadPixels(platform::Image& out) override { return inner_.ReadPixels(out); }
  std::string Name() const override { return inner_.Name(); }

 private:
  platform::Renderer& inner_;
  std::vector<platform::RecordedQuad> picture_;
};

class WatchedWindow final : public test_support::FrontedWindow {
 public:
  WatchedRenderer& Watched() { return *watched_; }

 protected:
  platform::Renderer* Front(platform::Renderer& inner) override {
    watched_ = std::make_unique<WatchedRenderer>(inner);
    return watched_.get();
  }

 private:
  std::unique_ptr<WatchedRenderer> watched_;
};

// The empty road in a real window on the display the environment names, for `seconds` after the
// start; prints what the display was taken to be and how the pictures went out. The window stays up
// the whole time, for screenshots from outside.
void WindowRun(bool smooth, double seconds, Field field) {
  test_support::ScopedGameFolder folder;
  WatchedWindow backend;
  engine::TApplication application(backend);
  app::TFormOptions options;
  options.seed = 3;
  app::TForm1 form(application, options);
  form.FormCreate();
  form.FormShow();
  form.OmegaScreen1->SetSmoothMotion(smooth);
  backend.Watched().road = EnterRace(form, field);
  auto frame = form.OmegaTimer1->OnTimer;
  int64_t frames = 0;
  test_support::Autopilot pilot(form);
  form.OmegaTimer1->OnTimer = [&] {
    if (field == Field::Full) {
      pilot.Step();
    } else {
      KeepTheRoadClear(form);
    }
    frame();
    ++frames;
  };
  if (field == Field::Empty) form.FormKeyDown(platform::vk::kUp);
  const double warmUpEnd = WallSeconds() + game::kAfterStartFrame / 90.0 + 1.0;
  while (WallSeconds() < warmUpEnd && !application.Terminated()) application.ProcessTurn();
  // Said at once, for whoever takes screenshots meanwhile.
  std::printf("smooth %s: racing\n", smooth ? "on" : "off");
  std::fflush(stdout);
  backend.Watched().watching = true;
  const int64_t framesStart = frames;
  const double cpuStart = ProcessCpuSeconds();
  const double start = WallSeconds();
  while (WallSeconds() - start < seconds && !application.Terminated()) application.ProcessTurn();
  const double wall = WallSeconds() - start;
  const double cpu = ProcessCpuSeconds() - cpuStart;
  backend.Watched().watching = false;
  form.OmegaTimer1->OnTimer = frame;

  const auto& shown = backend.Watched().shown;
  std::vector<double> intervals, steps, speeds;
  for (size_t i = 1; i < shown.size(); ++i) {
    if (shown[i].phase < 0 || shown[i - 1].phase < 0) continue;
    const double interval = shown[i].time - shown[i - 1].time;
    const double step = std::fmod(shown[i].phase - shown[i - 1].phase + kPieceHeight, kPieceHeight);
    intervals.push_back(interval * 1000);
    steps.push_back(step);
    if (interval > 0) speeds.push_back(step / interval);
  }
  const auto cv = [](const std::vector<double>& v) { return Mean(v) > 0 ? StdDev(v) / Mean(v) * 100 : 0; };
  std::printf("smooth %-3s  display %.0f Hz, retrace wait %s, pictures held %s, paced at %.0f Hz\n",
              smooth ? "on" : "off", backend.DisplayRefreshRate(),
              form.OmegaScreen1->RetraceWait() ? "yes" : "no",
              form.OmegaScreen1->HoldsPictures() ? "yes" : "no", form.OmegaScreen1->PacingRate());
  std::printf("            %.1f game frames/s, %.1f pictures/s (%llu between frames), %.0f %% of a core\n",
              static_cast<double>(frames - framesStart) / wall, static_cast<double>(shown.size()) / wall,
              static_cast<unsigned long long>(form.OmegaTimer1->PresentsBetweenFrames()), cpu / wall * 100);
  std::printf(
      "            picture interval %.2f ms (CV %.1f %%), road step %.2f px (CV %.1f %%), "
      "step over interval CV %.1f %%, lead %.2f ms\n",
      Mean(intervals), cv(intervals), Mean(steps), cv(steps), cv(speeds),
      form.OmegaTimer1->PresentLead() * 1000.0 / static_cast<double>(backend.CounterFrequency()));
  const std::vector<double>& presentMs = backend.Watched().presentMs;
  std::printf("            a present took %.2f ms on average, %.2f ms at most\n", Mean(presentMs),
              presentMs.empty() ? 0.0 : *std::max_element(presentMs.begin(), presentMs.end()));
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Compared {
  Figures off, on;
  // On's race frame over off's, the median of the runs made back to back.
  double frameRatio = 1;
};

// Runs off and on back to back, repeats times. The work is the same in every run, but a shared
// machine's speed changes for whole runs at a time: the processor figures are the medians, and on's
// extra cost is the median of the ratios within each pair, which such changes touch least. The
// other figures are the same in every run.
Compared RunBoth(double rate, double seconds, Field field, int repeats) {
  std::vector<Figures> off, on;
  std::vector<double> ratios;
  for (int i = 0; i < repeats; ++i) {
    off.push_back(Run(rate, false, seconds, field));
    on.push_back(Run(rate, true, seconds, field));
    ratios.push_back(on.back().frameCpuUs / off.back().frameCpuUs);
  }
  auto median = [](const std::vector<Figures>& runs) {
    Figures f = runs.front();
    std::vector<double> frame, picture, perSecond;
    for (const Figures& r : runs) {
      frame.push_back(r.frameCpuUs);
      picture.push_back(r.presentCpuUs);
      perSecond.push_back(r.cpuPerSecondMs);
    }
    f.frameCpuUs = Median(frame);
    f.presentCpuUs = Median(picture);
    f.cpuPerSecondMs = Median(perSecond);
    return f;
  };
  return {median(off), median(on), Median(ratios)};
}

void PrintRow(double rate, const char* name, const Figures& f) {
  std::printf("%4.0f Hz %-4s %8.1f %8.2f %7.2f%% %7.1f ms %6.1f ms %8.1f us %8.1f us %7.1f ms\n", rate, name,
              f.pictures, f.step, f.cv * 100, f.firstDelayMs, f.lagMs, f.frameCpuUs, f.presentCpuUs,
              f.cpuPerSecondMs);
}

// The full field's speed changes as the autopilot drives: only its pace and processor time count.
void PrintCpuRow(double rate, const char* name, const Figures& f) {
  std::printf("%4.0f Hz %-4s %8.1f %8.1f us %8.1f us %7.1f ms\n", rate, name, f.pictures, f.frameCpuUs,
              f.presentCpuUs, f.cpuPerSecondMs);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (argc > 1 && std::string(argv[1]) == "--window") {
    // The race in a real window, smooth motion off then on: the empty road, then the full field.
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    for (const Field field : {Field::Empty, Field::Full}) {
      std::printf("%s\n",
                  field == Field::Empty ? "The empty road, the truck at top speed:" : "The full field:");
      WindowRun(false, seconds, field);
      WindowRun(true, seconds, field);
    }
    return 0;
  }
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  constexpr int kRepeats = 5;
  std::printf(
      "Smooth motion on simulated displays: %.0f s of race per run, a game frame costs %.1f ms and a\n"
      "picture %.1f ms of drawing before it waits for the retrace; processor times are medians of %d\n"
      "runs (this thread; pictures recorded, not rasterised).\n\n",
      seconds, kFrameCostMs, kDrawCostMs, kRepeats);
  const char* header = "%-7s %-4s %8s %8s %8s %10s %9s %11s %11s %10s\n";
  std::printf("The truck at top speed straight up an empty road: the scroll per display refresh.\n");
  std::printf(header, "display", "", "pictures", "step px", "CV", "1st shown", "lag", "race frame",
              "per picture", "CPU per s");
  bool goals = true;
  const double rates[] = {60.0, 75.0, 120.0, 144.0, 165.0};
  for (double rate : rates) {
    const auto [off, on, ratio] = RunBoth(rate, seconds, Field::Empty, kRepeats);
    PrintRow(rate, "off", off);
    PrintRow(rate, "on", on);
    const bool cv = on.cv <= 0.02;
    const bool lag = on.lagMs - off.lagMs <= kGameFrameMs;
    std::printf("        CV %s (%.2f %%), lag %+.1f ms %s\n", cv ? "met" : "MISSED", on.cv * 100,
                on.lagMs - off.lagMs, lag ? "met" : "MISSED");
    goals = goals && cv && lag;
  }
  std::printf("\nThe full field (nine opponents, the autopilot driving): processor time.\n");
  std::printf("%-7s %-4s %8s %11s %11s %10s\n", "display", "", "pictures", "race frame", "per picture",
              "CPU per s");
  for (double rate : rates) {
    const auto [off, on, ratio] = RunBoth(rate, seconds, Field::Full, kRepeats);
    PrintCpuRow(rate, "off", off);
    PrintCpuRow(rate, "on", on);
    const double more = ratio - 1;
    const bool cpu = more <= 0.10;
    std::printf("        race frame %+.1f %% (median of the pairs) %s\n", more * 100, cpu ? "met" : "MISSED");
    goals = goals && cpu;
  }
  std::printf("\nall goals %s\n", goals ? "met" : "NOT met");
  return 0;
}
