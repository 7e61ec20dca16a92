/*
 * Turns the options into text and back. ParseOptions walks the text line by line, sets the option
 * it knows and keeps lines with other names in OtherLines, which FormatOptions writes after its
 * own. Comment lines are skipped on reading, so the header does not pile up when a file is read
 * and rewritten.
 */
#include "app/OptionsFile.h"

#include <string_view>

namespace app {

namespace {

constexpr char kHeader[] = "# Kartova options: name = value, one a line\n";
constexpr char kSmoothMotion[] = "smooth_motion";
constexpr char kOn[] = "on";
constexpr char kOff[] = "off";

std::string_view Trim(std::string_view s) {
  // Counting '\r' as blank lets files with Windows line ends read the same.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The match is exact, so "On" is refused. On failure out is left alone, which keeps the option's
// earlier value.
bool ReadSwitch(std::string_view value, bool& out) {
  if (value == kOn) {
    out = true;
    return true;
  }
  if (value == kOff) {
    out = false;
    return true;
  }
  return false;
}

}  // namespace

std::string FormatOptions(const TOptionsData& data) {
  std::string text = kHeader;
  text += std::string(kSmoothMotion) + " = " + (data.SmoothMotion ? kOn : kOff) + "\n";
  for (const std::string& line : data.OtherLines) text += line + "\n";
  return text;
}

bool ParseOptions(const std::string& text, TOptionsData& data) {
  bool whole = true;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view raw = rest.substr(0, end);
    // A last line without a newline must end the loop here: npos + 1 wraps to 0 and would read the
    // same text again forever.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const size_t equals = line.find('=');
    const std::string_view name = Trim(line.substr(0, equals));
    if (equals == std::string_view::npos || name.empty()) {
      whole = false;
      continue;
    }
    const std::string_view value = Trim(line.substr(equals + 1));
    if (name == kSmoothMotion) {
      if (!ReadSwitch(value, data.SmoothMotion)) whole = false;
    } else {
      // Stored as a copy, because line only points into text. Lines are appended, so OtherLines
      // should be empty before the call.
      data.OtherLines.emplace_back(line);
    }
  }
  return whole;
}

}  // namespace app
