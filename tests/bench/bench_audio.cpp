// Processor share of the sound: one tracker song streaming (its worker rendering) while eight
// effects sound, mixed at the device rate. The figure is process CPU time per second of audio, in
// percent of one core; the goal is under 3 %.
//
// MixByHand pulls the mixer as fast as it can (the worker keeps pace); DummyDevice lets the SDL
// dummy audio driver pull it in real time for a few seconds while the main thread sleeps.

#include "tests/support/AudioFixtures.h"

#include "engine/OmegaSound3D.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <time.h>
#include <vector>

namespace {

constexpr int kEffects = 8;
constexpr int kEffectRate = 22050;
constexpr size_t kEffectFrames = kEffectRate;  // one second, looped
constexpr size_t kPullFrames = platform::AudioOutput::kDeviceBufferFrames;

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// A busy song: sixteen channels with a note on every row.
testsupport::XmSong BusySong() {
  testsupport::XmSong song;
  song.channels = 16;
  song.rows = 64;
  song.noteEvery = 1;
  return song;
}

// Writes the files and starts the song and eight looping effects on the component.
void StartScene(engine::TOmegaSound3D& sound, const testsupport::TempDir& dir) {
  engine::TAudioPathListItem& path = sound.AudioPathList.Add();
  path.Name = "path";
  path.AudioPathType = engine::aptStereo;
  path.Channels = 32;
  sound.CreateAudioPaths();

  for (int i = 0; i < kEffects; ++i) {
    // A different saw-tooth per effect, so nothing cancels out.
    std::vector<int16_t> samples(kEffectFrames * 2);
    for (size_t f = 0; f < kEffectFrames; ++f) {
      samples[2 * f] = samples[2 * f + 1] = static_cast<int16_t>((f * (i + 3) * 37) % 4000 - 2000);
    }
    engine::TSoundListItem& effect = sound.SoundList.Add();
    effect.Name = "effect" + std::to_string(i);
    effect.FileName = dir.File(effect.Name + ".wav");
    testsupport::WriteWav(effect.FileName, kEffectRate, 2, 16, samples);
    effect.SetLoop(true);
    effect.Volume = 90;
    effect.Play();
  }

  engine::TModListItem& song = sound.ModList.Add();
  song.Name = "song";
  song.FileName = dir.File("song.xm");
  song.Loop = true;
  testsupport::WriteXm(song.FileName, BusySong());
  song.Play();
}

void MixByHand(benchmark::State& state) {
  testsupport::TempDir dir;
  engine::TOmegaSound3D sound(platform::AudioOutput::Manual(platform::AudioOutput::kDeviceRate), nullptr);
  StartScene(sound, dir);
  engine::TModListItem& song = *sound.ModList.Find("song");
  song.WaitForRefill(5000);
  std::vector<int16_t> out(kPullFrames * 2);
  const size_t perSecond = platform::AudioOutput::kDeviceRate / kPullFrames;

  double audioSeconds = 0;
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) {
    for (size_t i = 0; i < perSecond; ++i) {
      sound.Mixer().Mix(out.data(), kPullFrames);
      song.WaitForRefill(5000);  // the worker's rendering belongs to the figure
    }
    benchmark::DoNotOptimize(out.data());
    audioSeconds += static_cast<double>(perSecond * kPullFrames) / platform::AudioOutput::kDeviceRate;
  }
  const double cpu = ProcessCpuSeconds() - cpuStart;
  state.counters["voices"] = static_cast<double>(sound.Mixer().ActiveVoices());
  state.counters["song_playing"] = song.IsPlaying() ? 1 : 0;
  state.counters["cpu_share_pct"] = 100.0 * cpu / audioSeconds;
}
BENCHMARK(MixByHand)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(20);

void DummyDevice(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testsupport::TempDir dir;
  engine::TOmegaSound3D sound(platform::AudioOutput::Open(), nullptr);
  if (sound.Output().GetKind() != platform::AudioOutput::Kind::Device) {
    state.SkipWithError("no audio device, not even the dummy driver");
    return;
  }
  StartScene(sound, dir);
  const auto wall = std::chrono::seconds(5);
  double cpu = 0;
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    std::this_thread::sleep_for(wall);
    cpu += ProcessCpuSeconds() - cpuStart;
  }
  state.counters["playing"] = sound.ModList.Find("song")->IsPlaying() ? 1 : 0;
  state.counters["cpu_share_pct"] =
      100.0 * cpu / (std::chrono::duration<double>(wall).count() * state.iterations());
}
BENCHMARK(DummyDevice)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
