/*
 * Builds WAV and XM files byte by byte in memory, and gives tests a temporary directory and a
 * scoped working directory to use them in. The builders append each field to one vector in file
 * order, so the order of the calls is the file's layout and moving one breaks the format.
 * WriteFile puts the finished vector on disk and throws if that fails. The directory classes undo
 * their work in their destructors and ignore errors there, since an exception leaving a destructor
 * would end the program.
 */
#include "tests/support/AudioFixtures.h"

#include <fstream>
#include <stdexcept>
#include <stdlib.h>

namespace testsupport {
namespace {

// Low byte first, whatever the machine's own order: 0x0104 becomes 04 01. Bits above the sixteenth
// are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Fills a field of fixed width: shorter text is padded with zeros and longer text is cut. "square"
// in 22 bytes is 6 letters and 16 zeros.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

void PutZeros(std::vector<uint8_t>& out, size_t count) {
  out.insert(out.end(), count, 0);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kartova-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so the path is taken from pattern only after
  // the call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The old directory is saved before the change. It belongs to the whole process, so nested objects
// must be destroyed in reverse order and other threads see the change too.
ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void WriteWav(const std::string& path, int rate, int channels, int bits,
              const std::vector<int16_t>& samples) {
  const uint32_t bytesPerSample = static_cast<uint32_t>(bits / 8);
  // The sizes come before the samples in the file, so they are worked out first: 100 stereo frames
  // of 16 bits are 200 samples and 400 bytes.
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * bytesPerSample;
  std::vector<uint8_t> out;
  PutText(out, "RIFF", 4);
  // The bytes after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data chunk's
  // header, then the samples. 400 bytes of samples give 436.
  Put32(out, 36 + dataBytes);
  PutText(out, "WAVE", 4);
  PutText(out, "fmt ", 4);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<uint32_t>(channels));
  Put32(out, static_cast<uint32_t>(rate));
  Put32(out, static_cast<uint32_t>(rate * channels) * bytesPerSample);
  Put16(out, static_cast<uint32_t>(channels) * bytesPerSample);
  Put16(out, static_cast<uint32_t>(bits));
  PutText(out, "data", 4);
  Put32(out, dataBytes);
  for (int16_t s : samples) {
    if (bits == 8) {
      out.push_back(static_cast<uint8_t>(s + 128));
    } else {
      Put16(out, static_cast<uint16_t>(s));
    }
  }
  WriteFile(path, out);
}

void WriteConstantWav(const std::string& path, int rate, size_t frames, int16_t value) {
  WriteWav(path, rate, 2, 16, std::vector<int16_t>(frames * 2, value));
}

std::vector<uint8_t> MakeXm(const XmSong& song) {
  constexpr uint32_t kHeaderSize = 276;      // from the size field to the end of the order table
  constexpr uint32_t kInstrumentSize = 263;  // instrument header with its sample-header fields
  constexpr uint32_t kSampleHeaderSize = 40;
  constexpr int kSampleBytes = 32;
  constexpr int kBaseNote = 49;  // C in the middle octave

  std::vector<uint8_t> out;
  PutText(out, "Extended Module: ", 17);
  PutText(out, "test song", 20);
  out.push_back(0x1A);
  PutText(out, "kartova tests", 20);
  Put16(out, 0x0104);
  Put32(out, kHeaderSize);
  Put16(out, 1);  // song length in orders
  Put16(out, 0);  // restart position
  Put16(out, static_cast<uint32_t>(song.channels));
  Put16(out, 1);  // patterns
  Put16(out, 1);  // instruments
  Put16(out, 1);  // linear frequency table
  Put16(out, static_cast<uint32_t>(song.speed));
  Put16(out, static_cast<uint32_t>(song.bpm));
  // Completes the declared header size: 4 for the size field, eight 16-bit fields and these 256
  // make 276.
  PutZeros(out, 256);  // order table: pattern 0 only

  // Built apart from the file because the pattern header must give their packed size first. With
  // the default song, 2 rows of notes take 12 bytes and 6 empty rows 12, so 24.
  std::vector<uint8_t> cells;
  for (int row = 0; row < song.rows; ++row) {
    for (int ch = 0; ch < song.channels; ++ch) {
      // Zero or less gives a pattern without notes; testing it first also avoids a division by
      // zero.
      if (song.noteEvery > 0 && row % song.noteEvery == 0) {
        cells.push_back(0x83);  // packed: note and instrument follow
        // Channels get different notes, five apart and wrapped within 24: channel 0 has 49,
        // channel 1 has 54, channel 5 has 50.
        cells.push_back(static_cast<uint8_t>(kBaseNote + (ch * 5) % 24));
        cells.push_back(1);
      } else {
        cells.push_back(0x80);  // packed, empty
      }
    }
  }
  Put32(out, 9);  // pattern header length
  out.push_back(0);
  Put16(out, static_cast<uint32_t>(song.rows));
  Put16(out, static_cast<uint32_t>(cells.size()));
  out.insert(out.end(), cells.begin(), cells.end());

  const size_t instrumentStart = out.size();
  Put32(out, kInstrumentSize);
  PutText(out, "square", 22);
  out.push_back(0);  // type
  Put16(out, 1);     // samples
  Put32(out, kSampleHeaderSize);
  PutZeros(out, 96);             // every note uses sample 0
  PutZeros(out, 48 + 48);        // envelopes (unused)
  PutZeros(out, 2 + 6 + 2 + 4);  // point counts, sustain and loop points, types, vibrato
  Put16(out, 0);                 // fade-out
  // The fields so far take 241 bytes, so 22 zeros fill the header to its declared 263. The sample
  // header must start exactly there.
  PutZeros(out, instrumentStart + kInstrumentSize - out.size());

  Put32(out, kSampleBytes);  // length
  Put32(out, 0);             // loop start
  Put32(out, kSampleBytes);  // loop length
  out.push_back(48);         // volume of 64
  out.push_back(0);          // finetune
  out.push_back(1);          // forward loop, 8-bit
  out.push_back(128);        // panning
  out.push_back(0);          // relative note
  out.push_back(0);
  PutText(out, "square", 22);

  // 8-bit samples are stored as differences from the previous one.
  int8_t previous = 0;
  for (int i = 0; i < kSampleBytes; ++i) {
    const int8_t value = i < kSampleBytes / 2 ? 90 : -90;
    // The step from 90 to -90 is -180, which wraps to 76 in a byte. A reader adding with the same
    // wrap gets back to -90.
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(value - previous)));
    previous = value;
  }
  return out;
}

void WriteXm(const std::string& path, const XmSong& song) {
  WriteFile(path, MakeXm(song));
}

double XmSeconds(const XmSong& song) {
  // The default song takes 8 * 6 = 48 ticks of 0.02 seconds, 0.96 in all. bpm must not be zero.
  return song.rows * song.speed * 2.5 / song.bpm;
}

}  // namespace testsupport
