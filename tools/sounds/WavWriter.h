#pragma once
// RIFF/WAVE encoding of 16-bit PCM, the form the game's sound effects are stored in.

#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

// Encodes interleaved 16-bit samples as a canonical PCM WAV file (fmt chunk, then data chunk).
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate, int channels);

// Writes bytes to a file; false when it cannot be written.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace sounds
