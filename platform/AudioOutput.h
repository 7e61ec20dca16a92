#pragma once
// Where the mixer's frames go: the sound card through one SDL audio device, nowhere (silent), or to
// whoever pulls them by hand (tests, benchmarks).

#include "platform/AudioMixer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class AudioOutput {
 public:
  enum class Kind { Device, Silent, Manual };

  // Preferred device format; the device may choose another rate, which the mixer then uses.
  static constexpr int kDeviceRate = 44100;
  static constexpr int kDeviceBufferFrames = 1024;

  // Opens the default audio device. When none can be opened (no sound card, no sound server) the
  // result is a silent output and standard error says so, once per process.
  static std::unique_ptr<AudioOutput> Open();
  // An output that never sounds (the headless backend); announced like a failed device.
  static std::unique_ptr<AudioOutput> Silent(const std::string& reason);
  // A mixer at rate that nothing pulls but the caller, with AudioMixer::Mix.
  static std::unique_ptr<AudioOutput> Manual(int rate);

  // True once the process has said on standard error that it runs silent.
  static bool SilenceAnnounced();

  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  Kind GetKind() const { return kind_; }
  AudioMixer& Mixer() { return *mixer_; }
  const AudioMixer& Mixer() const { return *mixer_; }

 private:
  AudioOutput(Kind kind, std::unique_ptr<AudioMixer> mixer);
  static void FillDevice(void* user, uint8_t* stream, int bytes);

  Kind kind_;
  std::unique_ptr<AudioMixer> mixer_;
  uint32_t device_ = 0;  // SDL device id while open
};

}  // namespace platform
