#pragma once
// The game's three songs.

#include "tools/sounds/XmWriter.h"

#include <string>
#include <vector>

namespace sounds {

struct TSong {
  std::string fileName;  // "1.xm", "2.xm", "3.xm"
  TXmModule module;
};

// Menu music (upbeat), race music (driving, faster) and game-over music (slow, minor).
std::vector<TSong> MakeSongs();

}  // namespace sounds
