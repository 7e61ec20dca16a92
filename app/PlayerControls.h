#pragma once
// The keys two players race with on one screen, as the players choose them, and the file they are
// kept in ("Controls.ini" in the player's folder, one "player.action = key" a line).
//
// These keys drive the two-player race only. A race for one keeps its own fixed keys (the arrows,
// Space or Ctrl, H, P: TKeyBindings::FirstPlayer), so that nothing chosen here can change how the
// career plays or what its replays and dumps hold. The first player's defaults keep the arrows of
// that race; the modifiers on the right side of the keyboard take the handbrake and the horn so that
// the left side's are free for the second player.
//
// One key per action, and a key drives one action of one player only: a key already taken is
// refused, and so are the menu keys (Esc, Enter, F11), which stay as they are.

#include "app/RaceInput.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

constexpr char kControlsFile[] = "Controls.ini";

// What a player does in a race: the truck's controls, and the pause (either player's holds the race).
enum class TRaceAction : uint8_t { Accelerate, Brake, Left, Right, Handbrake, Horn, Pause };
constexpr int32_t kRaceActionCount = 7;
constexpr int32_t kControlPlayers = 2;

// Key codes of the modifiers by side (Windows' virtual-key numbers, as the rest of the game's keys).
namespace sidekey {
constexpr int kLeftShift = 0xA0;
constexpr int kRightShift = 0xA1;
constexpr int kLeftControl = 0xA2;
constexpr int kRightControl = 0xA3;
}  // namespace sidekey

// An action of one player.
struct TActionSlot {
  int32_t Player = 0;  // 0 or 1
  TRaceAction Action = TRaceAction::Accelerate;
  bool operator==(const TActionSlot&) const = default;
};

// How a request to change a key ended.
enum class TBindResult : uint8_t {
  Bound,      // the action has the new key
  Unchanged,  // it had that key already
  Taken,      // another action (of either player) has it: refused
  MenuKey,    // Esc, Enter or F11: refused
  NotAKey,    // outside the keys the game knows: refused
};

class TPlayerControls {
 public:
  // Player 1: the arrows, right Ctrl (handbrake), right Shift (horn), P (pause). Player 2: W A S D,
  // left Ctrl, left Shift, Q.
  static TPlayerControls Defaults();

  int Key(int32_t player, TRaceAction action) const;
  // Which action of which player the key drives, if any.
  std::optional<TActionSlot> Holder(int key) const;
  // Gives the action the key unless it is refused (see TBindResult); a refusal changes nothing.
  TBindResult Bind(int32_t player, TRaceAction action, int key);
  // Leaves the action without a key.
  void Clear(int32_t player, TRaceAction action);
  // The player's truck controls for the race's input (one key each; the pause is the screen's).
  TKeyBindings Bindings(int32_t player) const;

  bool operator==(const TPlayerControls&) const = default;

 private:
  std::array<std::array<int, kRaceActionCount>, kControlPlayers> keys_{};
};

// A key's name in the file ("Up", "W", "RightCtrl", "F5", ...; a key without a name as "vk" and
// its number).
std::string KeyName(int key);
// The key a name stands for (names as KeyName writes them, case ignored).
std::optional<int> KeyFromName(const std::string& name);
// Whether the menu keys' rule lets a player take the key.
bool IsMenuKey(int key);

std::string FormatControls(const TPlayerControls& controls);
// Reads the file's text into controls. A line that does not read, names an unknown action or key,
// gives a menu key or a key an earlier line took is left out; an action the file gives no key then
// takes its default key when that is still free, else stays without one. False when any line was
// left out or an action stayed without a key.
bool ParseControls(const std::string& text, TPlayerControls& controls);

// The controls kept in folder's file: the defaults when there is none, and what reads of a damaged
// one. Writes them whole (a temporary file renamed over the old); false with the reason on failure.
TPlayerControls LoadControls(const std::filesystem::path& folder);
bool SaveControls(const std::filesystem::path& folder, const TPlayerControls& controls, std::string& error);

}  // namespace app
