/*
 * Converts text between code page 1251 and UTF-8 through one 128-entry table for the upper half of
 * the code page; bytes below 0x80 are the same in both. Going to UTF-8 indexes the table, coming
 * back searches it for the code point. Utf8ToCp1251 and TypedTextToCp1251 share Convert, which
 * skips malformed input, while ValidUtf8 applies a stricter check and leaves a visible mark for
 * each bad byte.
 */
#include "protocol/Codepage.h"

#include <array>
#include <cstdint>

namespace protocol {
namespace {

// Unicode code points of the bytes 0x80..0xFF (0 where the code page leaves a byte unassigned).
constexpr std::array<uint16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Returns -1 for a code point without a byte. The index plus 0x80 is the byte: U+0410 sits at
// index 64, so it gives 0xC0.
int ByteForCodePoint(uint32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == cp && cp != 0) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// markMissing: kUnmappedCharacter for a character the code page lacks, else nothing.
std::string Convert(std::string_view text, bool markMissing) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    // The lead byte gives the number of continuation bytes and the top bits of the code point;
    // each continuation adds six bits. D0 90 starts with 0x10 and ends as (0x10 << 6) | 0x10 =
    // 0x410.
    uint32_t cp = 0;
    size_t extra = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      ++i;  // stray continuation byte
      continue;
    }
    bool valid = true;
    for (size_t k = 1; k <= extra; ++k) {
      if (i + k >= text.size() || (static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    }
    if (!valid) {
      // Only the lead is skipped, so the bytes after it are looked at afresh: D0 followed by 'A'
      // still yields 'A'. Malformed input leaves no mark even when markMissing is set.
      ++i;
      continue;
    }
    i += extra + 1;
    const int byte = ByteForCodePoint(cp);
    if (byte >= 0) {
      out.push_back(static_cast<char>(byte));
    } else if (markMissing) {
      out.push_back(kUnmappedCharacter);
    }
  }
  return out;
}
}  // namespace

bool Cp1251Assigned(uint8_t byte) {
  return byte < 0x80 || kHighHalf[byte - 0x80] != 0;
}

// The lead byte carries the length and the top bits, the others six bits each: U+20AC becomes E2
// 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else if (Cp1251Assigned(b)) {
      // The unassigned byte is skipped, since its table entry of 0 would come out as a NUL
      // character.
      AppendUtf8(out, kHighHalf[b - 0x80]);
    }
  }
  return out;
}

namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Length of the well-formed UTF-8 sequence at text[i], or 0 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
size_t WellFormedLength(std::string_view text, size_t i) {
  // i must lie inside the text: the lead is read before any bounds check.
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[i + k]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0, a second byte below A0 would encode a value under 0x800, which has a shorter form;
    // after ED, one above 9F would make a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // Likewise F0 80..8F would stay below 0x10000, and F4 90 would already be 0x110000.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length test comes first, as byte(1) may lie past the end.
  if (i + length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = WellFormedLength(text, i);
    if (length == 0) {
      AppendUtf8(out, kReplacementCharacter);
      // Moves on by one byte only: a truncated E2 82 becomes two marks, and a good character right
      // after it is kept.
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  return Convert(text, false);
}

std::string TypedTextToCp1251(std::string_view text) {
  return Convert(text, true);
}

}  // namespace protocol
