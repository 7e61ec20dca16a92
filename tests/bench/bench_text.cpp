// Drawing 100 strings of text per frame: one iteration is one frame (clear, 100 strings, present),
// reported in microseconds per frame.
//
// SystemFont*: TOmegaFont with its cache of rendered strings, all strings the same every frame
// (menus, names), ten of them new every frame (clocks, scores), or every one new every frame (what
// drawing costs without the cache). BitmapFont: the same 100 strings as one quad per character.
// SystemFontCentred: each string centred by its TextWidth, then drawn, as the screens do.
// Measure: TextWidth of 100 strings that are not drawn (the rasteriser measures each time).
// "Recording" draws into the recording renderer (the engine's own cost); "Rasterised" also draws
// through the offscreen OpenGL renderer (software rasteriser here, so mostly its fill cost).

#include "engine/Application.h"
#include "engine/OmegaBitmapFont.h"
#include "engine/OmegaFont.h"
#include "engine/OmegaScreen.h"
#include "platform/HeadlessBackend.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStrings = 100;
constexpr int kChangingStrings = 10;
constexpr int kLineHeight = 6;

// Menu-like lines: Latin and code page 1251 Cyrillic, 10 to 25 characters.
std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < kStrings; ++i) {
    if (i % 2 == 0) {
      lines.push_back("Player " + std::to_string(i) + " score " + std::to_string(i * 137));
    } else {
      lines.push_back("\xC8\xE3\xF0\xEE\xEA " + std::to_string(i) + " \xEE\xF7\xEA\xE8 " +
                      std::to_string(i * 91));
    }
  }
  return lines;
}

struct Scene {
  explicit Scene(bool rasterise) : backend(Options(rasterise)) {
    bitmapFont = std::make_unique<engine::TOmegaBitmapFont>(&screen);
    font = std::make_unique<engine::TOmegaFont>(&screen);
    screen.SetWindow(&backend);
    screen.Initialize();  // no image list: the bitmap font renders its own glyphs
    font->SetFont("Arial", 14, engine::fsBold);
    font->SetColor(0xFF151089u);
  }
  ~Scene() {
    font.reset();
    bitmapFont.reset();
  }
  static platform::HeadlessOptions Options(bool rasterise) {
    platform::HeadlessOptions options;
    options.rasterise = rasterise;
    return options;
  }
  bool Ready() const { return screen.Device() != nullptr; }
  void BeginFrame() {
    screen.Clear(0, 0, 0, 255);
    screen.BeginScene();
  }
  void EndFrame() { screen.EndScene(); }

  platform::HeadlessBackend backend;
  engine::TApplication app{backend};
  engine::TOmegaScreen screen{&app};
  std::unique_ptr<engine::TOmegaBitmapFont> bitmapFont;
  std::unique_ptr<engine::TOmegaFont> font;
};

enum class Change { None, Some, All };

void SystemFont(benchmark::State& state, bool rasterise, Change change) {
  Scene scene(rasterise);
  if (!scene.Ready()) {
    state.SkipWithError("no device");
    return;
  }
  std::vector<std::string> lines = Lines();
  int64_t frame = 0;
  for (auto _ : state) {
    if (change != Change::None) {
      const int changing = change == Change::All ? kStrings : kChangingStrings;
      for (int i = 0; i < changing; ++i) lines[i] = "Time " + std::to_string(frame) + ":" + std::to_string(i);
    }
    scene.BeginFrame();
    for (int i = 0; i < kStrings; ++i) scene.font->TextOut(10, i * kLineHeight, lines[i]);
    scene.EndFrame();
    ++frame;
  }
  state.counters["renders/frame"] =
      benchmark::Counter(static_cast<double>(scene.font->Cache().Renders()) / static_cast<double>(frame));
}

void BitmapFont(benchmark::State& state, bool rasterise) {
  Scene scene(rasterise);
  if (!scene.Ready() || !scene.bitmapFont->BuiltFromFont()) {
    state.SkipWithError("no device");
    return;
  }
  const std::vector<std::string> lines = Lines();
  for (auto _ : state) {
    scene.BeginFrame();
    for (int i = 0; i < kStrings; ++i) scene.bitmapFont->TextOut(10, i * kLineHeight, lines[i], 0);
    scene.EndFrame();
  }
}

// The screens' pattern: centre each string on x = 400 by its TextWidth, then draw it.
void SystemFontCentred(benchmark::State& state) {
  Scene scene(false);
  const std::vector<std::string> lines = Lines();
  for (auto _ : state) {
    scene.BeginFrame();
    for (int i = 0; i < kStrings; ++i) {
      scene.font->TextOut(400 - scene.font->TextWidth(lines[i]) / 2, i * kLineHeight, lines[i]);
    }
    scene.EndFrame();
  }
}

void Measure(benchmark::State& state) {
  Scene scene(false);
  const std::vector<std::string> lines = Lines();
  int64_t sum = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) sum += scene.font->TextWidth(line);
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK_CAPTURE(SystemFont, Recording_SameStrings, false, Change::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SystemFont, Recording_TenNewPerFrame, false, Change::Some)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SystemFont, Recording_AllNewPerFrame, false, Change::All)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BitmapFont, Recording, false)->Unit(benchmark::kMicrosecond);
BENCHMARK(SystemFontCentred)->Unit(benchmark::kMicrosecond);
BENCHMARK(Measure)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SystemFont, Rasterised_SameStrings, true, Change::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SystemFont, Rasterised_TenNewPerFrame, true, Change::Some)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BitmapFont, Rasterised, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
