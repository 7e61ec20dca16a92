#pragma once
// "Options.ini": the game's options that the old settings file has no line for, one
// "name = value" a line. Config.cfg keeps its fixed lines as they were; whatever is new goes here.
//
// Reading never fails as a whole: a line that does not read, or a value that is not one the name
// takes, leaves that option at its start value. Lines this version does not know (a newer game's
// options) are kept and written back as they were.

#include <string>
#include <vector>

namespace app {

constexpr char kOptionsFile[] = "Options.ini";

struct TOptionsData {
  // Pictures between game frames (see the screen's smooth motion).
  bool SmoothMotion = true;
  // Lines of options this version does not know, in their order.
  std::vector<std::string> OtherLines;
};

std::string FormatOptions(const TOptionsData& data);
// Reads text into data, whose values are the start values. False when a line could not be read (it
// is then left out, and the next writing drops it).
bool ParseOptions(const std::string& text, TOptionsData& data);

}  // namespace app
