#pragma once
// Opening link files and addresses with the desktop's handler. Everything goes through the platform's
// opener, which starts it with an argument vector and never through a shell. When the opener is
// missing or fails, the player is told so; a button is never silently dead.

#include <string>

namespace online {

// The link files the game opens when they are present beside it.
inline constexpr char kPlayLinkFile[] = "play.url";
inline constexpr char kMoreGamesLinkFile[] = "moregames.url";
inline constexpr char kWebsiteLinkFile[] = "website.url";

// A file of the game folder (the current directory) that OpenLink would open: it exists and is a
// regular file; its name is relative without ".."; the file it really is (links followed to their
// end) lies inside the game folder and is not the game's own program. Buttons whose file this
// refuses are not offered.
bool LinkAvailable(const std::string& fileName);

// Opens a file of the game folder when LinkAvailable allows it; anything else does nothing. The
// opener gets the file's real path, so a name can never be taken for one of its options. Returns
// whether the opener was asked.
bool OpenLink(const std::string& fileName);

// OpenLink("play.url"): run when the program ends.
bool OpenPlayLink();

// Asks the opener for a text (a file or an address) without looking at it first. A text that is
// empty or starts with "-" is refused, since the opener would read it as an option. An opener that
// cannot be started is reported in a message box (and false returned).
bool OpenWithShell(const std::string& text);

// Shows a message for every opener that has failed since the last call (it found no program for
// the file, or that program failed). The main form calls it once per frame.
void ReportFailedOpeners();

}  // namespace online
