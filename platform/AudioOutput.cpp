#include "platform/AudioOutput.h"

#include <SDL.h>
#include <atomic>
#include <cstdio>

namespace platform {
namespace {

constexpr int kFrameBytes = AudioMixer::kChannels * static_cast<int>(sizeof(int16_t));

std::atomic<bool> g_silenceAnnounced{false};

void AnnounceSilence(const std::string& reason) {
  if (g_silenceAnnounced.exchange(true)) return;
  std::fprintf(stderr, "Kartova: no sound (%s); the game runs silent.\n", reason.c_str());
}

}  // namespace

// Runs on SDL's audio thread: only the mixer's own lock is taken.
void AudioOutput::FillDevice(void* user, uint8_t* stream, int bytes) {
  auto* output = static_cast<AudioOutput*>(user);
  output->mixer_->Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes / kFrameBytes));
}

AudioOutput::AudioOutput(Kind kind, std::unique_ptr<AudioMixer> mixer)
    : kind_(kind), mixer_(std::move(mixer)) {}

AudioOutput::~AudioOutput() {
  if (device_ != 0) {
    // Closing waits for the callback to finish, so the mixer outlives every call into it.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

std::unique_ptr<AudioOutput> AudioOutput::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Silent(SDL_GetError());

  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = AudioMixer::kChannels;
  want.samples = kDeviceBufferFrames;
  want.callback = FillDevice;
  // The mixer's rate is the one the device settles on, so it is made after opening; a device
  // opens paused, and the callback runs only once the mixer exists and the device is unpaused.
  SDL_AudioSpec have{};
  auto output = std::unique_ptr<AudioOutput>(new AudioOutput(Kind::Device, nullptr));
  want.userdata = output.get();
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Silent(reason);
  }
  output->device_ = device;
  output->mixer_ = std::make_unique<AudioMixer>(have.freq);
  SDL_PauseAudioDevice(device, 0);
  return output;
}

bool AudioOutput::SilenceAnnounced() {
  return g_silenceAnnounced.load();
}

std::unique_ptr<AudioOutput> AudioOutput::Silent(const std::string& reason) {
  AnnounceSilence(reason);
  return std::unique_ptr<AudioOutput>(
      new AudioOutput(Kind::Silent, std::make_unique<AudioMixer>(kDeviceRate, true)));
}

std::unique_ptr<AudioOutput> AudioOutput::Manual(int rate) {
  return std::unique_ptr<AudioOutput>(new AudioOutput(Kind::Manual, std::make_unique<AudioMixer>(rate)));
}

}  // namespace platform
