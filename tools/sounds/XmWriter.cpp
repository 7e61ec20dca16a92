/*
 * Turns a TXmModule into the bytes of an XM file. EncodeXm checks the limits of the whole module,
 * writes the header and order table, then all patterns, then all instruments with their sample
 * data. The format has no table of offsets: a reader finds each part through the sizes stored
 * before it, so those sizes must match what is written. A broken rule throws through Require, so
 * the caller never gets a partial file. TuneToRate stands apart from this path and sets the pitch
 * fields that WriteInstrument later stores.
 */
#include "tools/sounds/XmWriter.h"

#include "tools/sounds/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sounds {
namespace {

constexpr char kXmSignature[] = "Extended Module: ";
constexpr uint8_t kXmEndOfText = 0x1A;
constexpr uint16_t kXmVersion = 0x0104;
constexpr size_t kXmNameLength = 20;
constexpr size_t kXmInstrumentNameLength = 22;
constexpr size_t kXmOrderTableSize = 256;
// Header size counts from its own field: the field, eight words and the order table.
constexpr uint32_t kXmHeaderSize = 4 + 8 * 2 + kXmOrderTableSize;
constexpr uint16_t kXmFlagLinearFrequencies = 1;
constexpr int kXmMinTempo = 32;
constexpr int kXmMaxTempo = 255;
constexpr int kXmMaxSpeed = 31;
constexpr size_t kXmMaxPatterns = 256;
constexpr size_t kXmMaxInstruments = 128;

// The four fields WritePattern puts before the cells: 4 + 1 + 2 + 2 bytes.
constexpr uint32_t kXmPatternHeaderSize = 9;
constexpr uint8_t kXmPackedCell = 0x80;
constexpr uint8_t kXmHasNote = 0x01;
constexpr uint8_t kXmHasInstrument = 0x02;
constexpr uint8_t kXmHasVolume = 0x04;
constexpr uint8_t kXmHasEffect = 0x08;
constexpr uint8_t kXmHasParam = 0x10;

// Must equal what WriteInstrument emits before the sample header: 29 bytes up to the sample count,
// 4 for the sample header size, 96 of keymap, 96 for two envelopes, 14 single bytes, 2 of fadeout
// and 22 reserved.
constexpr uint32_t kXmInstrumentHeaderSize = 263;
constexpr uint32_t kXmSampleHeaderSize = 40;
constexpr size_t kXmKeymapSize = 96;
constexpr size_t kXmInstrumentReserved = 22;
constexpr uint8_t kXmEnvelopeOn = 1;
constexpr uint8_t kXmEnvelopeSustain = 2;
constexpr uint8_t kXmSampleSixteenBit = 0x10;

void Require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(what);
}

// A zero field counts as absent and costs nothing but its clear mask bit. An empty cell is the
// single byte 0x80; note 49 with instrument 1 becomes 0x83, 49, 1.
void WriteCell(TByteWriter& out, const TXmCell& cell) {
  uint8_t mask = 0;
  if (cell.note) mask |= kXmHasNote;
  if (cell.instrument) mask |= kXmHasInstrument;
  if (cell.volume) mask |= kXmHasVolume;
  if (cell.effect) mask |= kXmHasEffect;
  if (cell.param) mask |= kXmHasParam;
  const uint8_t all = kXmHasNote | kXmHasInstrument | kXmHasVolume | kXmHasEffect | kXmHasParam;
  // A full cell is cheapest unpacked; its first byte is then the note, which never has the top bit.
  if (mask != all) out.U8(kXmPackedCell | mask);
  if (cell.note) out.U8(cell.note);
  if (cell.instrument) out.U8(cell.instrument);
  if (cell.volume) out.U8(cell.volume);
  if (cell.effect) out.U8(cell.effect);
  if (cell.param) out.U8(cell.param);
}

void WritePattern(TByteWriter& out, const TXmPattern& pattern, int channels) {
  Require(pattern.rows >= 1 && pattern.rows <= kXmMaxRows, "pattern row count out of range");
  Require(pattern.channels == channels, "pattern channel count differs from the module's");
  // Packed into a buffer of its own because the packed size has to stand in the header before the
  // cells.
  TByteWriter packed;
  for (int row = 0; row < pattern.rows; ++row) {
    for (int channel = 0; channel < channels; ++channel) {
      const TXmCell& cell = pattern.At(row, channel);
      Require(cell.note <= kXmKeyOff, "note out of range");
      WriteCell(packed, cell);
    }
  }
  Require(packed.Size() <= 0xFFFF, "pattern too large");
  out.U32(kXmPatternHeaderSize);
  out.U8(0);  // packing type
  out.U16(static_cast<uint16_t>(pattern.rows));
  out.U16(static_cast<uint16_t>(packed.Size()));
  out.Append(packed.Take());
}

// Writes the full number of slots whatever the envelope holds, because the instrument header has a
// fixed size. The real point count is stored separately.
void WriteEnvelopePoints(TByteWriter& out, const TXmEnvelope& envelope) {
  for (int i = 0; i < kXmEnvelopePoints; ++i) {
    if (i < static_cast<int>(envelope.points.size())) {
      out.U16(envelope.points[static_cast<size_t>(i)].tick);
      out.U16(envelope.points[static_cast<size_t>(i)].value);
    } else {
      out.U32(0);
    }
  }
}

uint8_t EnvelopeType(const TXmEnvelope& envelope) {
  if (envelope.points.empty()) return 0;
  uint8_t type = kXmEnvelopeOn;
  if (envelope.sustainPoint >= 0) type |= kXmEnvelopeSustain;
  return type;
}

// No points at all means no envelope and passes, while a single point is refused. With no points
// the sustain point must be negative, since even 0 fails the last check.
void CheckEnvelope(const TXmEnvelope& envelope) {
  Require(envelope.points.size() <= static_cast<size_t>(kXmEnvelopePoints), "too many envelope points");
  Require(envelope.points.size() != 1, "an envelope needs at least two points");
  for (size_t i = 0; i < envelope.points.size(); ++i) {
    Require(envelope.points[i].value <= kXmMaxVolume, "envelope value above 64");
    Require(i == 0 || envelope.points[i].tick > envelope.points[i - 1].tick, "envelope ticks must rise");
  }
  Require(envelope.sustainPoint < static_cast<int>(envelope.points.size()), "sustain point out of range");
}

// Sample bytes: each value stored as its difference from the previous one.
std::vector<uint8_t> EncodeSampleData(const TXmSample& sample) {
  TByteWriter out;
  if (sample.eightBit) {
    int8_t previous = 0;
    for (int16_t s : sample.data) {
      // Adding 128 before the shift rounds to the nearest step instead of down. The top needs the
      // clamp: 32767 gives 128, which would wrap to -128.
      const auto value = static_cast<int8_t>(std::clamp((static_cast<int>(s) + 128) >> 8, -128, 127));
      // Differences wrap modulo 256 and the reader's sum wraps back: from 127 to -128 the stored
      // byte is 1.
      out.U8(static_cast<uint8_t>(static_cast<int8_t>(value - previous)));
      previous = value;
    }
  } else {
    int16_t previous = 0;
    for (int16_t s : sample.data) {
      out.U16(static_cast<uint16_t>(static_cast<uint16_t>(s) - static_cast<uint16_t>(previous)));
      previous = s;
    }
  }
  return out.Take();
}

void WriteInstrument(TByteWriter& out, const TXmInstrument& instrument) {
  const TXmSample& sample = instrument.sample;
  CheckEnvelope(instrument.volumeEnvelope);
  Require(sample.volume <= kXmMaxVolume, "sample volume above 64");
  // Start and length count sample values here, not bytes, and a loop may end exactly at the end of
  // the data.
  Require(sample.loop == TXmLoop::None ||
              (sample.loopLength > 0 && sample.loopStart + sample.loopLength <= sample.data.size()),
          "sample loop outside the sample");

  out.U32(kXmInstrumentHeaderSize);
  out.FixedText(instrument.name, kXmInstrumentNameLength);
  out.U8(0);   // instrument type
  out.U16(1);  // sample count
  out.U32(kXmSampleHeaderSize);
  out.Zeros(kXmKeymapSize);  // every key plays sample 0
  WriteEnvelopePoints(out, instrument.volumeEnvelope);
  WriteEnvelopePoints(out, TXmEnvelope{});  // panning envelope unused
  out.U8(static_cast<uint8_t>(instrument.volumeEnvelope.points.size()));
  out.U8(0);
  // A negative sustain point means none, which this unsigned byte cannot hold. It becomes 0, and
  // the missing sustain bit from EnvelopeType tells the reader to ignore it.
  out.U8(static_cast<uint8_t>(std::max(instrument.volumeEnvelope.sustainPoint, 0)));
  out.U8(0);  // volume loop start
  out.U8(0);  // volume loop end
  out.U8(0);  // panning sustain
  out.U8(0);  // panning loop start
  out.U8(0);  // panning loop end
  out.U8(EnvelopeType(instrument.volumeEnvelope));
  out.U8(0);  // panning envelope type
  out.U8(0);  // vibrato waveform: sine
  out.U8(instrument.vibratoSweep);
  out.U8(instrument.vibratoDepth);
  out.U8(instrument.vibratoRate);
  out.U16(instrument.fadeout);
  out.Zeros(kXmInstrumentReserved);

  const uint32_t bytesPerSample = sample.eightBit ? 1 : 2;
  const bool looped = sample.loop != TXmLoop::None;
  // XM counts length and loop in bytes, so 16-bit values double: a loop of 100 values is stored as
  // 200.
  out.U32(static_cast<uint32_t>(sample.data.size()) * bytesPerSample);
  out.U32(looped ? sample.loopStart * bytesPerSample : 0);
  out.U32(looped ? sample.loopLength * bytesPerSample : 0);
  out.U8(sample.volume);
  out.U8(static_cast<uint8_t>(sample.finetune));
  // The loop kind is written as its enum value, so the values of TXmLoop must be the XM loop codes
  // and stay clear of the 16-bit flag.
  out.U8(
      static_cast<uint8_t>(static_cast<uint8_t>(sample.loop) | (sample.eightBit ? 0 : kXmSampleSixteenBit)));
  out.U8(sample.panning);
  out.U8(static_cast<uint8_t>(sample.relativeNote));
  out.U8(0);  // plain delta coding
  out.FixedText(sample.name, kXmInstrumentNameLength);
  out.Append(EncodeSampleData(sample));
}

}  // namespace

// Splits the pitch offset from the base rate into whole semitones and 1/128 steps. Twice the base
// rate gives 12 and 0. An offset of 3.7 gives 3 and 90, which becomes 4 and -38.
void TXmSample::TuneToRate(double samplesPerSecondAtMiddleC) {
  const double semitones = 12.0 * std::log2(samplesPerSecondAtMiddleC / kXmBaseRate);
  int whole = static_cast<int>(std::floor(semitones));
  int fine = static_cast<int>(std::lround((semitones - whole) * 128.0));
  // A fraction just below one rounds up to a full semitone: 0.998 * 128 gives 128, so it carries
  // into the whole part.
  if (fine >= 128) {
    fine -= 128;
    ++whole;
  }
  // Finetune is signed: use the nearer semitone so that it stays within -64..63.
  if (fine >= 64) {
    fine -= 128;
    ++whole;
  }
  Require(whole >= -96 && whole <= 95, "sample rate out of the tunable range");
  relativeNote = static_cast<int8_t>(whole);
  finetune = static_cast<int8_t>(fine);
}

std::vector<uint8_t> EncodeXm(const TXmModule& module) {
  Require(module.channels >= 1 && module.channels <= kXmMaxChannels, "channel count out of range");
  Require(!module.orders.empty() && module.orders.size() <= kXmOrderTableSize, "order count out of range");
  Require(!module.patterns.empty() && module.patterns.size() <= kXmMaxPatterns, "pattern count out of range");
  Require(module.instruments.size() <= kXmMaxInstruments, "too many instruments");
  // The restart position is an index into the orders, not a pattern number.
  Require(module.restart >= 0 && module.restart < static_cast<int>(module.orders.size()),
          "restart position outside the order table");
  Require(module.speed >= 1 && module.speed <= kXmMaxSpeed, "speed out of range");
  Require(module.tempo >= kXmMinTempo && module.tempo <= kXmMaxTempo, "tempo out of range");
  for (uint8_t order : module.orders)
    Require(order < module.patterns.size(), "order names a missing pattern");

  TByteWriter out;
  out.Text(kXmSignature);
  out.FixedText(module.name, kXmNameLength, ' ');
  out.U8(kXmEndOfText);
  out.FixedText("Kartova sounds", kXmNameLength, ' ');
  out.U16(kXmVersion);
  out.U32(kXmHeaderSize);
  out.U16(static_cast<uint16_t>(module.orders.size()));
  out.U16(static_cast<uint16_t>(module.restart));
  out.U16(static_cast<uint16_t>(module.channels));
  out.U16(static_cast<uint16_t>(module.patterns.size()));
  out.U16(static_cast<uint16_t>(module.instruments.size()));
  out.U16(kXmFlagLinearFrequencies);
  out.U16(static_cast<uint16_t>(module.speed));
  out.U16(static_cast<uint16_t>(module.tempo));
  // The table always takes 256 bytes; the order count in the header tells how many of them are
  // played.
  for (size_t i = 0; i < kXmOrderTableSize; ++i) out.U8(i < module.orders.size() ? module.orders[i] : 0);

  for (const TXmPattern& pattern : module.patterns) WritePattern(out, pattern, module.channels);
  for (const TXmInstrument& instrument : module.instruments) WriteInstrument(out, instrument);
  return out.Take();
}

}  // namespace sounds
