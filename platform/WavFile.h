#pragma once
// WAV effects, decoded once and converted to the mixer's format.

#include "platform/AudioMixer.h"

#include <memory>
#include <string>

namespace platform {

// Reads a WAV file and converts it exactly to interleaved stereo 16-bit at rate. Null (with the
// decoder's reason) when the file is missing or not a WAV the decoder knows.
std::shared_ptr<const SoundBuffer> LoadWavFile(const std::string& path, int rate,
                                               std::string* error = nullptr);

}  // namespace platform
