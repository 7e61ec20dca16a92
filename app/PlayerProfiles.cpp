#include "app/PlayerProfiles.h"

namespace app {

std::string TrimSpaces(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool HasNonSpace(const std::string& text) {
  return text.find_first_not_of(' ') != std::string::npos;
}

std::string TPlayerTable::CurrentName() const {
  if (PlayerIndex < 0 || PlayerIndex >= kMaxPlayers) return {};
  return Players[PlayerIndex].Name;
}

bool TPlayerTable::Add(const std::string& name) {
  if (Full() || !HasNonSpace(name)) return false;
  Players[PlayerCount].Name = TrimSpaces(name);
  // A new player starts with the first truck, whatever the slot held before.
  Players[PlayerCount].Value = 0;
  ++PlayerCount;
  PlayerIndex = PlayerCount - 1;
  return true;
}

void TPlayerTable::DeleteHighlighted() {
  const int32_t c = PlayerCount;
  const int32_t h = PlayerCursor;
  int32_t s = PlayerIndex;
  if (c <= 0 || h < 0 || h >= c) return;
  if (h == c - 1) {
    // The last row: emptied, its value marked 1; the row above becomes highlighted (and current
    // when the deleted row was current).
    Players[h].Name.clear();
    Players[h].Value = 1;
    if (c > 1) {
      if (s == h) --s;
      PlayerCursor = h - 1;
    }
  } else {
    if (h < s) --s;
    for (int32_t i = h; i < c - 1; ++i) Players[i] = Players[i + 1];
    Players[c - 1].Name.clear();  // its value stays
  }
  PlayerCount = c - 1;
  PlayerIndex = s;
}

void TPlayerTable::HighlightUp() {
  if (PlayerCursor > 0) --PlayerCursor;
}

void TPlayerTable::HighlightDown() {
  if (PlayerCursor < PlayerCount - 1) ++PlayerCursor;
}

}  // namespace app
