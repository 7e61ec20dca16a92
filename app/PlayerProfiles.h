#pragma once
// The profile table: up to ten named players, one of them current, one highlighted on the list.
// The screens around it (sounds, states, edit box) live in the form; these are the table's rules.

#include <array>
#include <cstdint>
#include <string>

namespace app {

struct TGamePlayer {
  std::string Name;
  // Stored and reloaded with the profile: the truck (catalogue index) the player last started a
  // game with.
  int32_t Value = 0;
};

struct TPlayerTable {
  static constexpr int32_t kMaxPlayers = 10;

  std::array<TGamePlayer, kMaxPlayers> Players{};
  int32_t PlayerCount = 0;
  int32_t PlayerIndex = 0;   // the current profile
  int32_t PlayerCursor = 0;  // the highlighted row of the list

  bool Full() const { return PlayerCount >= kMaxPlayers; }
  // The current profile's name (empty when there is none).
  std::string CurrentName() const;

  // Adds a profile and makes it current, with Value 0 (the first truck). False when the table is full
  // or the name has no character other than a space. The name is stored without surrounding spaces.
  bool Add(const std::string& name);
  // Removes the highlighted profile; the current one follows its row as the rows shift.
  void DeleteHighlighted();
  void HighlightUp();
  void HighlightDown();
  void SelectHighlighted() { PlayerIndex = PlayerCursor; }
};

// The text without leading and trailing spaces.
std::string TrimSpaces(const std::string& text);
bool HasNonSpace(const std::string& text);

}  // namespace app
