#pragma once
// A race context for tests and benchmarks: a sprite manager, race and menu image lists holding
// every picture the race asks for (plain coloured tiles of plausible sizes, made in memory), and a
// TRace wired to them. No screen: nothing is drawn, everything else runs as in the game.

#include "engine/OmegaImageList.h"
#include "engine/OmegaSprite.h"
#include "race/Race.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

class RaceFixture {
 public:
  RaceFixture();
  ~RaceFixture();

  // Adds a picture of `tiles` tiles side by side, each tileWidth x tileHeight, of one colour.
  static void AddPicture(engine::TOmegaImageList& list, const std::string& name, int32_t tileWidth,
                         int32_t tileHeight, int32_t tiles = 1, uint32_t argb = 0xFF808080u);
  // Fills a race and a menu image list with every picture the race objects look up.
  static void AddRacePictures(engine::TOmegaImageList& race, engine::TOmegaImageList& menu);

  engine::TImageListItem* Picture(const char* name) { return gameImages.ImageList().Find(name); }

  engine::TOmegaImageList gameImages;
  engine::TOmegaImageList menuImages;
  // Declared last of the engine parts so that the sprites go before the pictures they point at.
  engine::TOmegaSprite sprites;
  game::TRace race;
};

// Picture sizes the fixtures use (the truck's, to place trucks exactly).
constexpr int32_t kTruckWidth = 40;
constexpr int32_t kTruckHeight = 70;

// The sprites of type T in the manager's list, in its order.
template <class T>
std::vector<T*> SpritesOf(engine::TOmegaSprite& sprites) {
  std::vector<T*> out;
  for (int32_t i = 0; i < sprites.Count(); ++i) {
    if (auto* s = dynamic_cast<T*>(sprites.Items(i))) out.push_back(s);
  }
  return out;
}

}  // namespace test_support
