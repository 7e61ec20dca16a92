#pragma once
// Opening link files and addresses with the desktop's handler. Everything goes through the platform's
// opener, which starts it with an argument vector and never through a shell.

#include <string>

namespace online {

// The link files the game opens when they are present beside it.
inline constexpr char kPlayLinkFile[] = "play.url";
inline constexpr char kMoreGamesLinkFile[] = "moregames.url";
inline constexpr char kWebsiteLinkFile[] = "website.url";

// Opens a file of the game folder (the current directory) when it exists; anything else (a missing
// file, a folder, an absolute name or one with "..", a link leading out of the folder, the game's
// own program) does nothing. The opener gets the file's real path, so a name can never be taken
// for one of its options. Returns whether the opener was asked.
bool OpenLink(const std::string& fileName);

// OpenLink("play.url"): run when the program ends.
bool OpenPlayLink();

// Asks the opener for a text (a file or an address) without looking at it first. A text that is
// empty or starts with "-" is refused, since the opener would read it as an option.
bool OpenWithShell(const std::string& text);

}  // namespace online
