#include "platform/MessageText.h"

#include <vector>

namespace platform {

namespace {

bool Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// One line without breaks, wrapped.
void WrapLine(const std::string& line, size_t columns, std::string& out) {
  // Byte offsets of the characters' starts, so that widths count characters, not bytes.
  std::vector<size_t> starts;
  for (size_t i = 0; i < line.size(); ++i)
    if (!Continuation(line[i])) starts.push_back(i);
  size_t first = 0;  // index into starts of the current line's first character
  while (starts.size() - first > columns) {
    size_t cut = first + columns;  // the first character that does not fit
    size_t space = cut;
    while (space > first && line[starts[space]] != ' ') --space;
    if (space > first) {
      out.append(line, starts[first], starts[space] - starts[first]);
      first = space + 1;  // the space itself goes
    } else {
      out.append(line, starts[first], starts[cut] - starts[first]);
      first = cut;
    }
    out += '\n';
  }
  if (first < starts.size()) out.append(line, starts[first], std::string::npos);
}

}  // namespace

std::string WrapMessageText(const std::string& text, size_t columns) {
  if (columns == 0) return text;
  std::string out;
  size_t begin = 0;
  for (;;) {
    const size_t end = text.find('\n', begin);
    WrapLine(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin), columns, out);
    if (end == std::string::npos) break;
    out += '\n';
    begin = end + 1;
  }
  return out;
}

}  // namespace platform
