/*
 * Turns bytes into 5-bit symbols and back through a small bit accumulator, with a padding layer
 * around both directions for stored values. The reverse lookup table is built at compile time from
 * the alphabet, and static assertions reject an alphabet that could not be decoded. Both
 * directions count their bits before the main loop, because the zeros that complete a group go in
 * front of the data.
 */
#include "protocol/TextCodec.h"

#include <array>
#include <cstdint>

namespace protocol {

namespace {

constexpr int kSymbolBits = 5;
constexpr int kByteBits = 8;
constexpr uint32_t kSymbolMask = (1u << kSymbolBits) - 1;
constexpr uint32_t kByteMask = (1u << kByteBits) - 1;
constexpr int kNotASymbol = -1;

static_assert(CodecAlphabet.size() == 1u << kSymbolBits);

constexpr std::array<int, 256> MakeSymbolIndex() {
  std::array<int, 256> index{};
  for (int& v : index) v = kNotASymbol;
  for (size_t i = 0; i < CodecAlphabet.size(); ++i) {
    index[static_cast<uint8_t>(CodecAlphabet[i])] = static_cast<int>(i);
  }
  return index;
}

constexpr std::array<int, 256> kSymbolIndex = MakeSymbolIndex();

constexpr bool AllSymbolsDistinct() {
  int found = 0;
  // A repeated symbol overwrites its earlier slot, so the number of filled slots would fall below
  // 32.
  for (int v : kSymbolIndex) found += v != kNotASymbol ? 1 : 0;
  return found == static_cast<int>(CodecAlphabet.size());
}
static_assert(AllSymbolsDistinct(), "a repeated symbol would make decoding ambiguous");

}  // namespace

std::string EncodeText(std::string_view plain) {
  const size_t bits = plain.size() * kByteBits;
  // Leading "0" bits that bring the count up to a multiple of 5; they only ever fill the first symbol.
  const int leading = static_cast<int>((kSymbolBits - bits % kSymbolBits) % kSymbolBits);
  std::string out;
  out.reserve((bits + leading) / kSymbolBits);
  uint32_t accumulator = 0;
  int held = leading;  // the leading zeros are already "in" the empty accumulator
  for (char c : plain) {
    accumulator = (accumulator << kByteBits) | static_cast<uint8_t>(c);
    held += kByteBits;
    // At most 4 bits stay held between bytes, so a byte brings held to 12 at most and yields one
    // or two symbols. "A" (01000001) gets two zeros in front, making 00010 00001: indices 2 and 1,
    // written "X7".
    while (held >= kSymbolBits) {
      held -= kSymbolBits;
      out.push_back(CodecAlphabet[(accumulator >> held) & kSymbolMask]);
    }
    accumulator &= (1u << held) - 1;
  }
  return out;
}

std::string DecodeText(std::string_view line) {
  size_t symbols = 0;
  // This pass must skip the same characters as the loop below, or leading would not fit the bits
  // that follow.
  for (char c : line) symbols += kSymbolIndex[static_cast<uint8_t>(c)] != kNotASymbol ? 1 : 0;
  const size_t bits = symbols * kSymbolBits;
  const int leading = static_cast<int>((kByteBits - bits % kByteBits) % kByteBits);
  // Because leading rounds up to a whole byte, this holds only when the line has no known symbol.
  if (bits + leading < static_cast<size_t>(kByteBits)) return {};
  std::string out;
  out.reserve((bits + leading) / kByteBits);
  uint32_t accumulator = 0;
  int held = leading;
  for (char c : line) {
    const int v = kSymbolIndex[static_cast<uint8_t>(c)];
    if (v == kNotASymbol) continue;
    accumulator = (accumulator << kSymbolBits) | static_cast<uint32_t>(v);
    held += kSymbolBits;
    // Up to 7 held bits plus 5 complete one byte at most. "X7" is 10 bits, so 6 zeros go in front
    // and the result is a zero byte, then "A".
    if (held >= kByteBits) {
      held -= kByteBits;
      out.push_back(static_cast<char>((accumulator >> held) & kByteMask));
      accumulator &= (1u << held) - 1;
    }
  }
  return out;
}

std::string PadValue(std::string_view value, size_t width) {
  std::string out(value);
  if (width == 0) return out;
  while (out.size() % width != 0) out.push_back(kCodecPadChar);
  return out;
}

std::string StripPadding(std::string_view value) {
  size_t end = value.size();
  while (end > 0 && value[end - 1] == kCodecPadChar) --end;
  return std::string(value.substr(0, end));
}

std::string EncodeValue(std::string_view value, size_t width) {
  return EncodeText(PadValue(value, width));
}

std::string DecodeValue(std::string_view line, bool strip) {
  std::string plain = DecodeText(line);
  return strip ? StripPadding(plain) : plain;
}

}  // namespace protocol
