/*
 * Keeps one key code for each player and action, and turns the table into the controls file's text
 * and back. Bind is where a new key is checked, and ParseControls sends the file's lines through
 * it, so a key from the file meets the same refusals as one chosen on screen. A 0 in the table
 * means the action has no key. Loading starts from the defaults and lets the text replace them;
 * saving formats the whole table before anything is written.
 */
#include "app/PlayerControls.h"

#include "platform/Backend.h"
#include "platform/FileIo.h"
#include "platform/GameFolders.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace app {

namespace {

// The leading '#' makes ParseControls skip this line when the file is read back.
constexpr char kHeader[] = "# Kartova two-player keys: player.action = key, one a line\n";
// Far larger than the file can be; a planted giant is not read.
constexpr size_t kMaxFileBytes = 16 * 1024;
constexpr int kKeyF11 = platform::vk::kF1 + 10;
constexpr int kLastFunctionKey = platform::vk::kF1 + 11;

// In the order of TRaceAction: an index here is cast to the enum and back, so the two must change
// together.
constexpr const char* kActionNames[kRaceActionCount] = {"accelerate", "brake", "left", "right",
                                                        "handbrake",  "horn",  "pause"};
constexpr const char* kPlayerNames[kControlPlayers] = {"player1", "player2"};

struct TNamedKey {
  int key;
  const char* name;
};
// KeyName and KeyFromName both search this table, so a name is spelled the same in both
// directions. Letters, digits and F1 to F12 are worked out from their codes and have no row.
constexpr TNamedKey kNamedKeys[] = {
    {platform::vk::kBack, "Backspace"},
    {platform::vk::kTab, "Tab"},
    {platform::vk::kReturn, "Enter"},
    {platform::vk::kShift, "Shift"},
    {platform::vk::kControl, "Ctrl"},
    {platform::vk::kMenu, "Alt"},
    {platform::vk::kPause, "Pause"},
    {platform::vk::kEscape, "Esc"},
    {platform::vk::kSpace, "Space"},
    {platform::vk::kPrior, "PageUp"},
    {platform::vk::kNext, "PageDown"},
    {platform::vk::kEnd, "End"},
    {platform::vk::kHome, "Home"},
    {platform::vk::kLeft, "Left"},
    {platform::vk::kUp, "Up"},
    {platform::vk::kRight, "Right"},
    {platform::vk::kDown, "Down"},
    {platform::vk::kInsert, "Insert"},
    {platform::vk::kDelete, "Delete"},
    {sidekey::kLeftShift, "LeftShift"},
    {sidekey::kRightShift, "RightShift"},
    {sidekey::kLeftControl, "LeftCtrl"},
    {sidekey::kRightControl, "RightCtrl"},
};

// 0 is left out because it marks an action without a key.
bool Known(int key) {
  return key > 0 && key < platform::vk::kKeyCount;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view Trim(std::string_view s) {
  // Lines are split at '\n' alone, so counting '\r' as blank lets a file with Windows line ends
  // read the same.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The match is exact: "Player1" is unknown, although the names of keys ignore case.
std::optional<int32_t> Index(std::string_view name, const char* const* names, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (name == names[i]) return i;
  }
  return std::nullopt;
}

}  // namespace

TPlayerControls TPlayerControls::Defaults() {
  namespace vk = platform::vk;
  TPlayerControls c;
  // Columns follow TRaceAction. These rows do not pass through Bind, so an edit must itself keep
  // all the keys distinct and clear of the menu keys.
  c.keys_[0] = {vk::kUp, vk::kDown, vk::kLeft, vk::kRight, sidekey::kRightControl, sidekey::kRightShift, 'P'};
  c.keys_[1] = {'W', 'S', 'A', 'D', sidekey::kLeftControl, sidekey::kLeftShift, 'Q'};
  return c;
}

int TPlayerControls::Key(int32_t player, TRaceAction action) const {
  if (player < 0 || player >= kControlPlayers) return 0;
  return keys_[static_cast<size_t>(player)][static_cast<size_t>(action)];
}

std::optional<TActionSlot> TPlayerControls::Holder(int key) const {
  // Without this test a key of 0 would match the first action that has none.
  if (!Known(key)) return std::nullopt;
  for (int32_t p = 0; p < kControlPlayers; ++p) {
    for (int32_t a = 0; a < kRaceActionCount; ++a) {
      if (keys_[static_cast<size_t>(p)][static_cast<size_t>(a)] == key)
        return TActionSlot{p, static_cast<TRaceAction>(a)};
    }
  }
  return std::nullopt;
}

// The table is written only after the last check. With the defaults, 'P' asked for player 0's
// pause gives Unchanged, and for player 1's horn gives Taken; to move a key, clear its holder
// first.
TBindResult TPlayerControls::Bind(int32_t player, TRaceAction action, int key) {
  if (player < 0 || player >= kControlPlayers || !Known(key)) return TBindResult::NotAKey;
  if (IsMenuKey(key)) return TBindResult::MenuKey;
  const std::optional<TActionSlot> holder = Holder(key);
  if (holder && *holder == TActionSlot{player, action}) return TBindResult::Unchanged;
  if (holder) return TBindResult::Taken;
  keys_[static_cast<size_t>(player)][static_cast<size_t>(action)] = key;
  return TBindResult::Bound;
}

void TPlayerControls::Clear(int32_t player, TRaceAction action) {
  if (player < 0 || player >= kControlPlayers) return;
  keys_[static_cast<size_t>(player)][static_cast<size_t>(action)] = 0;
}

// A player out of range gets zeros, because Key answers 0 for one.
TKeyBindings TPlayerControls::Bindings(int32_t player) const {
  TKeyBindings b;
  for (int32_t c = 0; c < game::kControlCount; ++c) {
    // The truck's controls are the first actions, in the race's own order.
    b.Keys[static_cast<size_t>(c)] = {Key(player, static_cast<TRaceAction>(c)), 0};
  }
  return b;
}

bool IsMenuKey(int key) {
  return key == platform::vk::kEscape || key == platform::vk::kReturn || key == kKeyF11;
}

std::string KeyName(int key) {
  for (const TNamedKey& k : kNamedKeys) {
    if (k.key == key) return k.name;
  }
  // Virtual-key codes of letters and digits equal their ASCII codes, capitals for the letters.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key >= platform::vk::kF1 && key <= kLastFunctionKey)
    return "F" + std::to_string(key - platform::vk::kF1 + 1);
  return "vk" + std::to_string(key);
}

std::optional<int> KeyFromName(const std::string& name) {
  const std::string lower = Lower(Trim(name));
  if (lower.empty()) return std::nullopt;
  for (const TNamedKey& k : kNamedKeys) {
    if (lower == Lower(k.name)) return k.key;
  }
  // Comes before the function keys so that "f" alone means the letter, and the digits read below
  // are never an empty string.
  if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0]))) {
    return std::toupper(static_cast<unsigned char>(lower[0]));
  }
  // The length limit leaves at most two digits, so std::stoi cannot overflow. "f5" gives kF1 + 4;
  // "f0" and "f13" are refused.
  if (lower[0] == 'f' && lower.size() <= 3 && std::all_of(lower.begin() + 1, lower.end(), ::isdigit)) {
    const int n = std::stoi(lower.substr(1));
    if (n >= 1 && n <= 12) return platform::vk::kF1 + n - 1;
    return std::nullopt;
  }
  // Also accepts the number of a key that has a name: "vk65" is the same key as "A". Three digits
  // at most, and Known then cuts off what lies outside the table.
  if (lower.size() > 2 && lower.size() <= 5 && lower.compare(0, 2, "vk") == 0 &&
      std::all_of(lower.begin() + 2, lower.end(), ::isdigit)) {
    const int n = std::stoi(lower.substr(2));
    if (Known(n)) return n;
  }
  return std::nullopt;
}

std::string FormatControls(const TPlayerControls& controls) {
  std::string text = kHeader;
  for (int32_t p = 0; p < kControlPlayers; ++p) {
    for (int32_t a = 0; a < kRaceActionCount; ++a) {
      text += std::string(kPlayerNames[p]) + "." + kActionNames[a] + " = " +
              KeyName(controls.Key(p, static_cast<TRaceAction>(a))) + "\n";
    }
  }
  return text;
}

bool ParseControls(const std::string& text, TPlayerControls& controls) {
  bool whole = true;
  // Starts without keys, so that Holder sees only what earlier lines gave and no default blocks a
  // line.
  TPlayerControls read;
  for (int32_t p = 0; p < kControlPlayers; ++p) {
    for (int32_t a = 0; a < kRaceActionCount; ++a) read.Clear(p, static_cast<TRaceAction>(a));
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    // When the last line has no '\n', end is npos and substr takes all that is left.
    const std::string_view line = Trim(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const size_t equals = line.find('=');
    const size_t dot = line.find('.');
    if (equals == std::string_view::npos || dot == std::string_view::npos || dot > equals) {
      whole = false;
      continue;
    }
    const std::optional<int32_t> player = Index(Trim(line.substr(0, dot)), kPlayerNames, kControlPlayers);
    const std::optional<int32_t> action =
        Index(Trim(line.substr(dot + 1, equals - dot - 1)), kActionNames, kRaceActionCount);
    const std::optional<int> key = KeyFromName(std::string(Trim(line.substr(equals + 1))));
    // The same rules as a player's choice: a key taken by an earlier line or a menu key is refused.
    if (!player || !action || !key ||
        read.Bind(*player, static_cast<TRaceAction>(*action), *key) != TBindResult::Bound) {
      // Unchanged lands here too: a line that repeats an action with the same key counts as left
      // out, while a different free key replaces the earlier one.
      whole = false;
    }
  }
  // Defaults wait until all lines are read, so that they cannot take a key the file gives
  // elsewhere. If the only line is "player2.horn = P", player 1's pause finds 'P' taken, stays
  // without a key, and the result is false. Empty text gives all the defaults and true.
  const TPlayerControls defaults = TPlayerControls::Defaults();
  for (int32_t p = 0; p < kControlPlayers; ++p) {
    for (int32_t a = 0; a < kRaceActionCount; ++a) {
      const auto action = static_cast<TRaceAction>(a);
      if (read.Key(p, action) != 0) continue;
      if (read.Bind(p, action, defaults.Key(p, action)) != TBindResult::Bound) whole = false;
    }
  }
  controls = read;
  return whole;
}

TPlayerControls LoadControls(const std::filesystem::path& folder) {
  TPlayerControls controls = TPlayerControls::Defaults();
  std::string text;
  const std::string file = folder.empty() ? kControlsFile : (folder / kControlsFile).string();
  // Any status but Read, a missing file among them, ends with the defaults.
  if (platform::ReadFileBounded(file, kMaxFileBytes, text) != platform::ReadStatus::Read) return controls;
  // A damaged line leaves its action as it was: the next save writes the file whole again.
  ParseControls(text, controls);
  return controls;
}

bool SaveControls(const std::filesystem::path& folder, const TPlayerControls& controls, std::string& error) {
  // With an empty folder the bare file name is used and there is no folder to make.
  if (!folder.empty() && !platform::MakePrivateFolder(folder, error)) return false;
  const std::string file = folder.empty() ? kControlsFile : (folder / kControlsFile).string();
  return platform::WriteFileAtomically(file, FormatControls(controls), error);
}

}  // namespace app
