#pragma once
// Message box text laid out for the game's 800 x 600 picture: the desktop's box grows as wide as the
// longest line, so a long path or link in one line made it wider than the game window.

#include <cstddef>
#include <string>

namespace platform {

// Characters per line that keep a message box well inside 800 pixels with the desktop's font.
constexpr size_t kMessageColumns = 60;

// Breaks each line of text at the last space that keeps it within columns characters; a word
// longer than that (a path, a link) is cut at the width. Existing line breaks stay. Counts bytes of
// UTF-8 lead characters only, so a letter of several bytes counts once and is never split.
std::string WrapMessageText(const std::string& text, size_t columns = kMessageColumns);

}  // namespace platform
