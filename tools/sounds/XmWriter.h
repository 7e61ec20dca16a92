#pragma once
// Writer for extended tracker modules (.xm): song header with order table, packed patterns and
// instruments carrying delta-encoded samples.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

// Note numbers as the format stores them: 1 = C-0, 49 = C-4 (middle C), 96 = B-7; 97 releases the key.
constexpr uint8_t kXmNoteMin = 1;
constexpr uint8_t kXmNoteMax = 96;
constexpr uint8_t kXmKeyOff = 97;
constexpr uint8_t kXmMiddleC = 49;
// Volume column: kXmVolumeSet + 0..64 sets the channel volume.
constexpr uint8_t kXmVolumeSet = 0x10;
constexpr int kXmMaxVolume = 64;
constexpr int kXmMaxChannels = 32;
constexpr int kXmMaxRows = 256;
constexpr int kXmEnvelopePoints = 12;
// Playback rate of an unshifted sample at C-4.
constexpr double kXmBaseRate = 8363.0;

struct TXmCell {
  uint8_t note = 0;        // 0 = nothing, kXmNoteMin..kXmNoteMax, or kXmKeyOff
  uint8_t instrument = 0;  // 1-based; 0 = keep
  uint8_t volume = 0;      // volume column byte; 0 = nothing
  uint8_t effect = 0;
  uint8_t param = 0;
};

struct TXmPattern {
  int rows = 64;
  int channels = 0;
  std::vector<TXmCell> cells;  // row-major: rows * channels

  TXmPattern(int rowCount, int channelCount)
      : rows(rowCount), channels(channelCount), cells(static_cast<size_t>(rowCount * channelCount)) {}
  TXmCell& At(int row, int channel) { return cells[static_cast<size_t>(row * channels + channel)]; }
  const TXmCell& At(int row, int channel) const {
    return cells[static_cast<size_t>(row * channels + channel)];
  }
};

enum class TXmLoop : uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct TXmSample {
  std::string name;
  std::vector<int16_t> data;  // always held at 16 bits; stored at 8 when eightBit is set
  bool eightBit = false;
  TXmLoop loop = TXmLoop::None;
  uint32_t loopStart = 0;   // in samples
  uint32_t loopLength = 0;  // in samples
  uint8_t volume = kXmMaxVolume;
  int8_t finetune = 0;      // 1/128 semitone
  int8_t relativeNote = 0;  // semitones added to the played note
  uint8_t panning = 128;    // 0 = left, 255 = right

  // Sets relativeNote and finetune so that C-4 plays the data at the given rate.
  void TuneToRate(double samplesPerSecondAtMiddleC);
};

struct TXmEnvelopePoint {
  uint16_t tick = 0;
  uint16_t value = 0;  // 0..64
};

struct TXmEnvelope {
  std::vector<TXmEnvelopePoint> points;  // at most kXmEnvelopePoints, ticks rising
  int sustainPoint = -1;                 // -1 = none
};

struct TXmInstrument {
  std::string name;
  TXmSample sample;  // one sample per instrument, mapped to every key
  TXmEnvelope volumeEnvelope;
  uint16_t fadeout = 0;  // volume lost per tick after key release, of 32768
  uint8_t vibratoDepth = 0;
  uint8_t vibratoRate = 0;
  uint8_t vibratoSweep = 0;
};

struct TXmModule {
  std::string name;
  int channels = 8;
  int speed = 6;    // ticks per row
  int tempo = 125;  // beats per minute (a tick lasts 2.5 / tempo seconds)
  int restart = 0;  // order the song goes back to after its last one
  std::vector<uint8_t> orders;
  std::vector<TXmPattern> patterns;
  std::vector<TXmInstrument> instruments;
};

// Encodes the module. Throws std::invalid_argument when it breaks the format's limits.
std::vector<uint8_t> EncodeXm(const TXmModule& module);

}  // namespace sounds
