#pragma once
// The game's sound effects, each synthesised from scratch.

#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

// Every effect is written at this rate, mono, 16 bits.
constexpr int kEffectRate = 22050;

struct TEffect {
  std::string fileName;      // as the game's sound list names it, e.g. "coin.wav"
  std::vector<int16_t> pcm;  // normalised mono samples
  bool loops = false;        // played in a loop: its end joins its start
};

// All effects in the order of the game's sound list.
std::vector<TEffect> MakeEffects();

}  // namespace sounds
