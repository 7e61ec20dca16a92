#pragma once
// The game's text is code page 1251 bytes (Latin and Cyrillic); the libraries speak UTF-8. The table
// lives in protocol/, which the score server shares; the platform's callers keep these names.

#include "protocol/Codepage.h"

namespace platform {

using protocol::AppendUtf8;
using protocol::Cp1251ToUtf8;
using protocol::kUnmappedCharacter;
using protocol::TypedTextToCp1251;
using protocol::Utf8ToCp1251;
using protocol::ValidUtf8;

}  // namespace platform
