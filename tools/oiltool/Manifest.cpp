/*
 * Turns a list of entries into tab-separated text and back. FormatManifest escapes each value and
 * joins the fields with tabs; ParseManifest cuts the text into lines, splits them at raw tabs and
 * only then unescapes. That order works because the escapers never leave a raw tab or line break
 * inside a field. Game text also changes between code page 1251 and UTF-8 on the way, while file
 * names keep their bytes. Writer and reader agree on field positions alone, so a new field must be
 * added to both in the same place.
 */
#include "tools/oiltool/Manifest.h"

#include "platform/Codepage.h"

#include <charconv>
#include <cstdio>

namespace oiltool {
namespace {

constexpr size_t kFieldCount = 8;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Always two digits, so the reader knows where the escape ends even when the next character is
// itself a hex digit: byte 7 followed by "1" becomes \x071.
void AppendHexEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out.push_back(kHexDigits[byte >> 4]);
  out.push_back(kHexDigits[byte & 0x0F]);
}

// Escapes the bytes a field cannot hold as they are; returns false for a byte that must be
// escaped in hex, leaving that to the caller.
bool AppendSimpleEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\\':
      out += "\\\\";
      return true;
    case '\t':
      out += "\\t";
      return true;
    case '\n':
      out += "\\n";
      return true;
    case '\r':
      out += "\\r";
      return true;
    default:
      return false;
  }
}

// The parameter must be unsigned: as a signed char, bytes from 0x80 up would be negative and count
// as control bytes.
bool IsControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// The -1 lets Unescape test each digit before it combines the two.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a field into plain runs and escapes; plain runs go through convert, escaped bytes are
// appended as they are.
template <typename Convert>
bool Unescape(const std::string& field, std::string& out, Convert convert) {
  // Emptied before field is read, so the two must not be the same string. After a failure out
  // holds whatever was decoded before the fault.
  out.clear();
  std::string run;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      run.push_back(field[i]);
      continue;
    }
    // The run so far goes out first to keep the order of the bytes. A backslash is never part of a
    // multi-byte UTF-8 character, so convert gets whole characters; between two adjacent escapes
    // it gets an empty run.
    if (!convert(run, out)) return false;
    run.clear();
    // A backslash that ends the field has nothing to escape.
    if (i + 1 >= field.size()) return false;
    const char c = field[++i];
    if (c == '\\') {
      out.push_back('\\');
    } else if (c == 't') {
      out.push_back('\t');
    } else if (c == 'n') {
      out.push_back('\n');
    } else if (c == 'r') {
      out.push_back('\r');
    } else if (c == 'x' && i + 2 < field.size() && HexValue(field[i + 1]) >= 0 &&
               HexValue(field[i + 2]) >= 0) {
      // Here i stands on the 'x'. For \x1F the digits give 1 * 16 + 15 = 31, and the byte skips
      // convert because it is already in its stored form.
      out.push_back(static_cast<char>(HexValue(field[i + 1]) * 16 + HexValue(field[i + 2])));
      i += 2;
    } else {
      // An unknown letter, or an 'x' without two hex digits after it, fails the whole field rather
      // than being taken literally.
      return false;
    }
  }
  return convert(run, out);
}

// The whole field must be the number: "12px" stops short of the end, and an empty field, a leading
// space, a plus sign or a value beyond 32 bits fails too. "-5" passes.
bool ParseInt(const std::string& field, int32_t& value) {
  const char* begin = field.data();
  const char* end = begin + field.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end;
}

// A colour: a name the archive knows, a decimal number, or 0x followed by up to 8 hex digits.
bool ParseColor(const std::string& field, archive::ArchiveItem& item) {
  int32_t value = 0;
  // Names are tried before numbers. The name is kept beside the value so that FormatColor can
  // write the same word back.
  if (archive::ColorFromIdent(field, value)) {
    item.transparentColor = value;
    item.transparentColorName = field;
    return true;
  }
  if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
    // Read as unsigned because FormatColor writes negative colours with the top bit set:
    // 0xFFFFFFFF comes back as -1, where a signed parse would report overflow. The prefix is
    // skipped by hand, as from_chars does not accept it.
    uint32_t bits = 0;
    const char* begin = field.data() + 2;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(begin, end, bits, 16);
    if (ec != std::errc() || ptr != end) return false;
    item.transparentColor = static_cast<int32_t>(bits);
    return true;
  }
  if (!ParseInt(field, value)) return false;
  item.transparentColor = value;
  return true;
}

// The words are matched exactly, so "Yes" is refused; value then keeps what it had.
bool ParseBool(const std::string& field, bool& value) {
  if (field == "yes" || field == "true" || field == "1") {
    value = true;
  } else if (field == "no" || field == "false" || field == "0") {
    value = false;
  } else {
    return false;
  }
  return true;
}

// Empty fields keep their places: "a", two tabs and "b" give three fields, the middle one empty.
// Even an empty line gives one field.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// On failure entry may be half filled, and the caller drops it.
bool ParseLine(const std::vector<std::string>& fields, ManifestEntry& entry, std::string& what) {
  archive::ArchiveItem& item = entry.item;
  if (fields.size() > kFieldCount) {
    what = "too many fields";
    return false;
  }
  // Fields missing at the end read as empty, since FormatManifest leaves trailing empty ones out.
  // The empty string is static because the lambda returns a reference that must outlive the call.
  auto field = [&](size_t index) -> const std::string& {
    static const std::string empty;
    return index < fields.size() ? fields[index] : empty;
  };
  if (!UnescapeGameText(field(0), item.name)) {
    what = "name has a character the game cannot show or a broken escape";
    return false;
  }
  if (!UnescapeFileName(field(1), entry.file)) {
    what = "broken escape in the file name";
    return false;
  }
  // Empty and zero differ: an empty field leaves hasTileWidth alone, while "0" sets it with a
  // width of 0. The optional fields below follow the same pattern.
  if (!field(2).empty()) {
    item.hasTileWidth = true;
    if (!ParseInt(field(2), item.tileWidth)) {
      what = "tile width is not a whole number";
      return false;
    }
  }
  if (!field(3).empty()) {
    item.hasTileHeight = true;
    if (!ParseInt(field(3), item.tileHeight)) {
      what = "tile height is not a whole number";
      return false;
    }
  }
  if (!field(4).empty()) {
    item.hasTransparent = true;
    if (!ParseBool(field(4), item.transparent)) {
      what = "transparent is not yes or no";
      return false;
    }
  }
  if (!field(5).empty()) {
    item.hasTransparentColor = true;
    if (!ParseColor(field(5), item)) {
      what = "transparent colour is neither a colour name nor a number";
      return false;
    }
  }
  if (!UnescapeGameText(field(6), item.filepath)) {
    what = "filepath has a character the game cannot show or a broken escape";
    return false;
  }
  // The length is checked after decoding, in code page bytes: 200 Cyrillic letters take 400 bytes
  // in the UTF-8 field but only 200 here.
  if (!UnescapeGameText(field(7), item.pictureClass) || item.pictureClass.size() > 255) {
    what = "bad picture class";
    return false;
  }
  return true;
}

}  // namespace

std::string EscapeGameText(const std::string& cp1251) {
  std::string out;
  for (char c : cp1251) {
    const auto byte = static_cast<unsigned char>(c);
    if (AppendSimpleEscape(out, byte)) continue;
    // One byte is one character in this code page, so converting byte by byte cannot split
    // anything.
    const std::string utf8 = platform::Cp1251ToUtf8(std::string(1, c));
    // Control bytes and the one byte the code page leaves unassigned keep their value in hex.
    if (IsControl(byte) || utf8.empty()) {
      AppendHexEscape(out, byte);
    } else {
      out += utf8;
    }
  }
  return out;
}

bool UnescapeGameText(const std::string& field, std::string& cp1251) {
  return Unescape(field, cp1251, [](const std::string& run, std::string& out) {
    const std::string bytes = platform::Utf8ToCp1251(run);
    // Anything dropped on the way would silently change the name: refuse instead.
    if (platform::Cp1251ToUtf8(bytes) != run) return false;
    out += bytes;
    return true;
  });
}

// Bytes from 0x80 up pass through as they are, which keeps UTF-8 sequences whole.
std::string EscapeFileName(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (AppendSimpleEscape(out, byte)) continue;
    if (IsControl(byte)) {
      AppendHexEscape(out, byte);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Plain runs are copied without a check, so only a broken escape can make this fail.
bool UnescapeFileName(const std::string& field, std::string& utf8) {
  return Unescape(field, utf8, [](const std::string& run, std::string& out) {
    out += run;
    return true;
  });
}

std::string FormatColor(const archive::ArchiveItem& item) {
  if (!item.transparentColorName.empty()) return item.transparentColorName;
  char text[16];
  // The cast prints a negative value as its eight-digit bit pattern, and 255 comes out as
  // 0x000000FF. Ten characters and the end mark fit the buffer.
  std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(item.transparentColor));
  return text;
}

std::string FormatManifest(const std::vector<ManifestEntry>& entries) {
  std::string out =
      "# oiltool manifest: one image per line, tab-separated; an empty field leaves the property out.\n"
      "# name\tfile\ttile-width\ttile-height\ttransparent\ttransparent-colour\tfilepath\tpicture-class\n";
  for (const ManifestEntry& entry : entries) {
    const archive::ArchiveItem& item = entry.item;
    // All fields start empty, so a property without its has-flag is written as absent.
    std::vector<std::string> fields(kFieldCount);
    fields[0] = EscapeGameText(item.name);
    fields[1] = EscapeFileName(entry.file);
    if (item.hasTileWidth) fields[2] = std::to_string(item.tileWidth);
    if (item.hasTileHeight) fields[3] = std::to_string(item.tileHeight);
    if (item.hasTransparent) fields[4] = item.transparent ? "yes" : "no";
    if (item.hasTransparentColor) fields[5] = FormatColor(item);
    fields[6] = EscapeGameText(item.filepath);
    fields[7] = EscapeGameText(item.pictureClass);
    // A name starting with '#' would make the line a comment.
    if (!fields[0].empty() && fields[0][0] == '#') fields[0].replace(0, 1, "\\x23");
    // Trailing empty fields are cut, but the first always stays. An item with just a name and a
    // file drops from 8 fields to 2.
    size_t used = kFieldCount;
    while (used > 1 && fields[used - 1].empty()) --used;
    for (size_t i = 0; i < used; ++i) {
      if (i > 0) out.push_back('\t');
      out += fields[i];
    }
    // A lone tab keeps a completely empty item from reading as a blank line.
    if (used == 1 && fields[0].empty()) out.push_back('\t');
    out.push_back('\n');
  }
  return out;
}

bool ParseManifest(const std::string& text, std::vector<ManifestEntry>& entries, std::string& error) {
  entries.clear();
  size_t lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line break still counts; start then passes the end of the text and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Counted before comments and blank lines are skipped, so the number in an error matches what
    // an editor shows.
    ++lineNumber;
    // Accepts files with Windows line ends. A carriage return belonging to a value is written as
    // an escape and is not touched here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    ManifestEntry entry;
    std::string what;
    if (!ParseLine(SplitTabs(line), entry, what)) {
      // Parsing ends at the first bad line; entries still holds the lines before it.
      error = "line " + std::to_string(lineNumber) + ": " + what;
      return false;
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace oiltool
