#pragma once
// The game's text is code page 1251 bytes (Latin and Cyrillic); the libraries speak UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace protocol {

std::string Cp1251ToUtf8(std::string_view text);
// Characters without a code page 1251 byte are dropped.
std::string Utf8ToCp1251(std::string_view text);
// The byte typed text carries for a character the code page lacks: one the code page leaves
// unassigned, so no font lists it and a text box refuses it with its usual feedback instead of the
// key seeming dead.
constexpr char kUnmappedCharacter = '\x98';
// As Utf8ToCp1251, with kUnmappedCharacter in place of each character the code page lacks.
std::string TypedTextToCp1251(std::string_view text);
// False for the one byte the code page leaves unassigned (0x98).
bool Cp1251Assigned(uint8_t byte);
// The text with every byte that does not begin a well-formed UTF-8 sequence replaced by U+FFFD
// (names from the file system, which are UTF-8 by custom but may hold anything).
std::string ValidUtf8(std::string_view text);
// Appends one Unicode code point as UTF-8.
void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace protocol
