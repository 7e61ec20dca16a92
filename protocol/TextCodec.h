#pragma once
// The scrambled line form shared by the settings files and the score server's payload: every byte
// becomes 8 bits, the bits are cut into groups of 5 and each group becomes one symbol of
// CodecAlphabet. Values whose length is not a multiple of 5 gain leading zero bytes on the way back,
// so writers pad with "%" first (PadValue) and readers strip the "%" again (StripPadding).

#include <cstddef>
#include <string>
#include <string_view>

namespace protocol {

// The 32 symbols, indexed by the 5-bit group they stand for. Fixed for all time: every settings file
// ever written and the score server decode with exactly this table, so neither the characters nor
// their order may change. (All capital letters except I and O, and the digits 2 to 9, so that no two
// symbols look alike.)
inline constexpr std::string_view CodecAlphabet = "K7XR2MWD9QFTB4ZHN8CJV3PLG6YSE5UA";

// The pad character of stored values.
inline constexpr char kCodecPadChar = '%';

// Bytes to symbols: 8 bits per byte, most significant first, "0" bits in front up to a multiple of
// 5, then one symbol per 5 bits. An empty value gives an empty line.
std::string EncodeText(std::string_view plain);

// Symbols to bytes: 5 bits per known symbol (others are skipped), "0" bits in front up to a multiple
// of 8, then one byte per 8 bits; fewer than 8 bits give the empty string.
std::string DecodeText(std::string_view line);

// Appends "%" until the length is a multiple of width (width 0 leaves the value as it is).
std::string PadValue(std::string_view value, size_t width);

// Removes every trailing "%", including ones that belonged to the value.
std::string StripPadding(std::string_view value);

// A stored line: the value padded to width, then encoded.
std::string EncodeValue(std::string_view value, size_t width);

// A stored line read back: decoded and, when strip is set, with the trailing "%" removed.
std::string DecodeValue(std::string_view line, bool strip = true);

}  // namespace protocol
