/*
 * Turns script text into input events tied to frame numbers. ParseInputScript reads a line at a
 * time, splits it into words and passes key, text, click and pad commands to helpers, while it
 * builds the simpler events itself. The helpers only append to the caller's vector; just the
 * parser sorts it by frame, once the whole script has proved good. A reason for failure travels
 * back as text, and the parser puts the line number in front.
 */
#include "platform/InputScript.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace platform {
namespace {

struct NamedKey {
  const char* name;
  int vk;
};

// Names must be lower case here, because ParseKeyName lowers its input before comparing. Two
// spellings may share a code, as enter and return do.
constexpr NamedKey kNamedKeys[] = {
    {"enter", vk::kReturn},  {"return", vk::kReturn},   {"esc", vk::kEscape},    {"escape", vk::kEscape},
    {"space", vk::kSpace},   {"backspace", vk::kBack},  {"tab", vk::kTab},       {"shift", vk::kShift},
    {"ctrl", vk::kControl},  {"control", vk::kControl}, {"alt", vk::kMenu},      {"left", vk::kLeft},
    {"up", vk::kUp},         {"right", vk::kRight},     {"down", vk::kDown},     {"home", vk::kHome},
    {"end", vk::kEnd},       {"delete", vk::kDelete},   {"insert", vk::kInsert}, {"pageup", vk::kPrior},
    {"pagedown", vk::kNext}, {"pause", vk::kPause},
};

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for the negative values that bytes
  // above 127 have where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Accepts a decimal number only if it fills the whole string: "12" passes, while "12x" stops at
// position 2 of 3 and fails. stoll throws on text without digits and on overflow, and both become
// false. After a failure value may already have been overwritten.
bool ParseInt(const std::string& s, int64_t& value) {
  if (s.empty()) return false;
  size_t pos = 0;
  try {
    value = std::stoll(s, &pos);
  } catch (...) {
    return false;
  }
  return pos == s.size();
}

// A missing or unknown word means the left button, so the script's button word can be left out
// without an error.
MouseButton ParseButton(const std::string& s) {
  const std::string l = Lower(s);
  if (l == "right") return MouseButton::Right;
  if (l == "middle") return MouseButton::Middle;
  return MouseButton::Left;
}

void Push(std::vector<ScriptedEvent>& out, int64_t frame, const Event& e) {
  out.push_back({frame, e});
}

}  // namespace

int ParseKeyName(const std::string& name) {
  int64_t number = 0;
  // A number is taken as the code itself, so "13" gives 13. One outside 0 to kKeyCount - 1 is
  // refused at once and not tried as a name.
  if (ParseInt(name, number)) return number >= 0 && number < vk::kKeyCount ? static_cast<int>(number) : -1;
  const std::string l = Lower(name);
  for (const auto& k : kNamedKeys) {
    if (l == k.name) return k.vk;
  }
  // The virtual-key codes of letters equal their upper-case ASCII codes, so "a" gives 65. A lone
  // "f" is caught here as the letter, before the function keys below.
  if (l.size() == 1 && std::isalpha(static_cast<unsigned char>(l[0]))) return std::toupper(l[0]);
  if (l.size() >= 2 && l[0] == 'f') {
    int64_t f = 0;
    // "f5" gives kF1 + 4. "f0", "f25" and "f1x" fall through to -1.
    if (ParseInt(l.substr(1), f) && f >= 1 && f <= 24) return vk::kF1 + static_cast<int>(f) - 1;
  }
  return -1;
}

void AppendKeyPress(std::vector<ScriptedEvent>& out, int64_t frame, int vk) {
  Event down;
  down.type = Event::Type::KeyDown;
  down.key = vk;
  Push(out, frame, down);
  // These four keys also produce a character, and their virtual-key codes equal its control code
  // (Backspace 8, Tab 9, Enter 13, Escape 27), so vk serves as both. It goes between down and up.
  // Other keys give no character here; AppendText supplies typed letters.
  if (vk == vk::kBack || vk == vk::kReturn || vk == vk::kEscape || vk == vk::kTab) {
    Event chr;
    chr.type = Event::Type::Char;
    chr.ch = static_cast<uint8_t>(vk);
    Push(out, frame, chr);
  }
  Event up = down;
  up.type = Event::Type::KeyUp;
  Push(out, frame, up);
}

void AppendText(std::vector<ScriptedEvent>& out, int64_t frame, const std::string& utf8) {
  for (char c : TypedTextToCp1251(utf8)) {
    // Each converted byte becomes one Char event without key events around it, and all share one
    // frame. The cast keeps codes above 127 positive.
    Event chr;
    chr.type = Event::Type::Char;
    chr.ch = static_cast<uint8_t>(c);
    Push(out, frame, chr);
  }
}

void AppendClick(std::vector<ScriptedEvent>& out, int64_t frame, int x, int y) {
  // One event is reused with only its type changed, so all three carry the same position.
  Event e;
  e.x = x;
  e.y = y;
  e.type = Event::Type::MouseMove;
  Push(out, frame, e);
  e.type = Event::Type::MouseDown;
  Push(out, frame, e);
  e.type = Event::Type::MouseUp;
  Push(out, frame, e);
}

void AppendPadPress(std::vector<ScriptedEvent>& out, int64_t frame, PadButton button) {
  Event e;
  e.type = Event::Type::PadButtonDown;
  e.padButton = button;
  Push(out, frame, e);
  e.type = Event::Type::PadButtonUp;
  Push(out, frame, e);
}

namespace {

// The words after "pad"; "" when they are good, else the reason.
std::string ParsePadCommand(std::istringstream& words, int64_t frame, std::vector<ScriptedEvent>& out) {
  std::string what;
  if (!(words >> what)) return "pad command expected";
  const std::string l = Lower(what);
  Event e;
  PadButton button{};
  if (l == "connect" || l == "disconnect") {
    e.type = l == "connect" ? Event::Type::PadAdded : Event::Type::PadRemoved;
  } else if (l == "down" || l == "up") {
    std::string name;
    if (!(words >> name)) return "pad button expected";
    if (!ParsePadButton(name, button)) return "unknown pad button '" + name + "'";
    e.type = l == "down" ? Event::Type::PadButtonDown : Event::Type::PadButtonUp;
    e.padButton = button;
  } else if (l == "axis") {
    std::string name, valueText;
    int64_t value = 0;
    if (!(words >> name)) return "pad axis expected";
    if (!ParsePadAxis(name, e.padAxis)) return "unknown pad axis '" + name + "'";
    // The range check comes before the narrowing to int below, so the cast cannot change the
    // value. An axis text such as "100x" fails in ParseInt.
    if (!(words >> valueText) || !ParseInt(valueText, value) || value < kPadAxisMin || value > kPadAxisMax) {
      return "axis value " + std::to_string(kPadAxisMin) + ".." + std::to_string(kPadAxisMax) + " expected";
    }
    e.type = Event::Type::PadAxisMotion;
    // Any other word is tried as a button name. AppendPadPress has then pushed both events itself,
    // so this branch returns before the shared Push.
    e.value = static_cast<int>(value);
  } else if (ParsePadButton(what, button)) {
    AppendPadPress(out, frame, button);
    return "";
  } else {
    return "unknown pad command '" + what + "'";
  }
  Push(out, frame, e);
  return "";
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  // Captures lineNumber by reference, so it reports the line being read, and returns false so that
  // callers can write "return fail(...)". Events of earlier lines stay in out, unsorted.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    // getline leaves the carriage return of a Windows line ending, which a text command would
    // otherwise type.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t hash = line.find('#');
    // The comment is cut off before any command is known, so typed text ends at "#" too.
    std::string body = hash == std::string::npos ? line : line.substr(0, hash);
    std::istringstream words(body);
    std::string frameText, command;
    if (!(words >> frameText)) continue;  // blank or comment
    int64_t frame = 0;
    if (!ParseInt(frameText, frame) || frame < 0) return fail("frame number expected");
    if (!(words >> command)) return fail("command expected");
    command = Lower(command);
    if (command == "key" || command == "down" || command == "up") {
      std::string keyName;
      if (!(words >> keyName)) return fail("key expected");
      const int key = ParseKeyName(keyName);
      if (key < 0) return fail("unknown key '" + keyName + "'");
      if (command == "key") {
        AppendKeyPress(out, frame, key);
      } else {
        Event e;
        e.type = command == "down" ? Event::Type::KeyDown : Event::Type::KeyUp;
        e.key = key;
        Push(out, frame, e);
      }
    } else if (command == "text") {
      // Everything after the command word, without the one separating space.
      const std::streamoff at = words.tellg();
      // tellg gives -1 when the command word ended the line, and then nothing is typed. Only one
      // space is dropped, so two spaces before "hi" type " hi".
      std::string rest = at < 0 ? std::string() : body.substr(static_cast<size_t>(at));
      if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
      AppendText(out, frame, rest);
    } else if (command == "char") {
      int64_t code = 0;
      std::string codeText;
      if (!(words >> codeText) || !ParseInt(codeText, code) || code < 0 || code > 255) {
        return fail("character code 0..255 expected");
      }
      Event e;
      e.type = Event::Type::Char;
      e.ch = static_cast<uint8_t>(code);
      Push(out, frame, e);
    } else if (command == "move" || command == "click" || command == "mousedown" || command == "mouseup") {
      std::string xs, ys, button;
      int64_t x = 0, y = 0;
      if (!(words >> xs >> ys) || !ParseInt(xs, x) || !ParseInt(ys, y)) return fail("x and y expected");
      words >> button;
      if (command == "click") {
        AppendClick(out, frame, static_cast<int>(x), static_cast<int>(y));
      } else {
        Event e;
        e.x = static_cast<int>(x);
        e.y = static_cast<int>(y);
        e.button = ParseButton(button);
        e.type = command == "move"        ? Event::Type::MouseMove
                 : command == "mousedown" ? Event::Type::MouseDown
                                          : Event::Type::MouseUp;
        Push(out, frame, e);
      }
    } else if (command == "pad") {
      const std::string why = ParsePadCommand(words, frame, out);
      if (!why.empty()) return fail(why);
    } else if (command == "close") {
      Event e;
      e.type = Event::Type::CloseRequest;
      Push(out, frame, e);
    } else if (command == "focus") {
      std::string way;
      if (!(words >> way) || (Lower(way) != "out" && Lower(way) != "in"))
        return fail("focus out or in expected");
      Event e;
      e.type = Lower(way) == "out" ? Event::Type::FocusLost : Event::Type::FocusGained;
      Push(out, frame, e);
    } else {
      return fail("unknown command '" + command + "'");
    }
  }
  // The sort must be stable: events of one frame keep their script order, so a key's down,
  // character and up are not shuffled. Script lines may therefore name frames in any order. Events
  // already in out are sorted along with the new ones.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace platform
