#include "platform/WavFile.h"

#include "platform/FileIo.h"

#include <SDL.h>
#include <cstring>

namespace platform {
namespace {

constexpr SDL_AudioFormat kMixFormat = AUDIO_S16SYS;
// Far beyond any effect; keeps the converter's int lengths from overflowing.
constexpr Uint32 kMaxWavBytes = 64u << 20;
// The file itself: its samples and a header.
constexpr size_t kMaxWavFileBytes = size_t{kMaxWavBytes} + (1u << 20);

void SetError(std::string* error, const char* text) {
  if (error) *error = text != nullptr ? text : "";
}

}  // namespace

std::shared_ptr<const SoundBuffer> LoadWavFile(const std::string& path, int rate, std::string* error) {
  SDL_AudioSpec source{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  // Read here, not opened by SDL: a regular file only, without blocking (a pipe planted under the
  // name would hold the game for ever) and within the bound.
  std::string bytes;
  std::string why;
  if (ReadFileBounded(path, kMaxWavFileBytes, bytes, &why) != ReadStatus::Read) {
    if (error) *error = path + ": " + why;
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &source, &data, &length) == nullptr) {
    SetError(error, SDL_GetError());
    return nullptr;
  }
  if (length > kMaxWavBytes) {
    SetError(error, "sound too long");
    SDL_FreeWAV(data);
    return nullptr;
  }
  // The whole conversion (format, channels, rate) in one pass over the whole file, so the resampler
  // sees the end of the sound and nothing of its tail is lost.
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, kMixFormat,
                                      AudioMixer::kChannels, rate);
  if (built < 0) {
    SetError(error, SDL_GetError());
    SDL_FreeWAV(data);
    return nullptr;
  }
  auto sound = std::make_shared<SoundBuffer>();
  if (length == 0) {
    SDL_FreeWAV(data);  // a valid file without samples: an empty sound
  } else if (built == 0) {
    const size_t frames = length / (sizeof(int16_t) * AudioMixer::kChannels);
    sound->samples.resize(frames * AudioMixer::kChannels);
    if (frames > 0) std::memcpy(sound->samples.data(), data, sound->samples.size() * sizeof(int16_t));
    SDL_FreeWAV(data);
  } else {
    cvt.len = static_cast<int>(length);
    auto* work = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(length) * cvt.len_mult));
    if (work == nullptr) {
      SetError(error, "out of memory");
      SDL_FreeWAV(data);
      return nullptr;
    }
    std::memcpy(work, data, length);
    SDL_FreeWAV(data);
    cvt.buf = work;
    if (SDL_ConvertAudio(&cvt) != 0) {
      SetError(error, SDL_GetError());
      SDL_free(work);
      return nullptr;
    }
    const size_t frames = static_cast<size_t>(cvt.len_cvt) / (sizeof(int16_t) * AudioMixer::kChannels);
    sound->samples.resize(frames * AudioMixer::kChannels);
    if (frames > 0) std::memcpy(sound->samples.data(), work, sound->samples.size() * sizeof(int16_t));
    SDL_free(work);
  }
  return sound;
}

}  // namespace platform
