/*
 * Builds a WAV file in memory and writes byte buffers to disk. The two steps are separate, so main
 * uses the same file writer for the XM songs.
 */
#include "tools/sounds/WavWriter.h"

#include "tools/sounds/ByteWriter.h"

#include <fstream>

namespace sounds {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint32_t kFmtChunkSize = 16;

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate, int channels) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  // Bytes for one sample of every channel: 2 for mono, 4 for stereo.
  const uint16_t blockAlign = static_cast<uint16_t>(channels * kBitsPerSample / 8);
  TByteWriter out;
  out.Text("RIFF");
  // Everything after this field: "WAVE", the fmt chunk with its header, the data chunk header and data.
  out.U32(4 + (8 + kFmtChunkSize) + 8 + dataBytes);
  out.Text("WAVE");
  out.Text("fmt ");
  out.U32(kFmtChunkSize);
  out.U16(kFormatPcm);
  out.U16(static_cast<uint16_t>(channels));
  out.U32(static_cast<uint32_t>(rate));
  out.U32(static_cast<uint32_t>(rate) * blockAlign);
  out.U16(blockAlign);
  out.U16(kBitsPerSample);
  out.Text("data");
  out.U32(dataBytes);
  // The cast keeps the bit pattern, so -1 is stored as 0xFFFF.
  for (int16_t s : samples) out.U16(static_cast<uint16_t>(s));
  return out.Take();
}

// Replaces an existing file. The folder must already exist, since opening a stream does not create
// it.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace sounds
