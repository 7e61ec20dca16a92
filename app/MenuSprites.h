#pragma once
// The pictures every menu screen is made of: the screen's panel (TMenuScreen from the menu pictures,
// TGameMenuScreen from the race pictures, for screens shown over a race) and the animated mouse
// pointer (TCursor), which every screen draws last.

#include "engine/OmegaSprite.h"

#include <cstdint>
#include <string>

namespace engine {
class TImageListCollection;
class TImageListItem;
}  // namespace engine

namespace platform {
class Backend;
}

namespace app {

// A screen's panel: placed at (x, y) with the size of its whole picture. A name the list does not
// hold leaves the sprite without a picture (it then draws nothing) instead of failing.
class TMenuScreen : public engine::TSprite {
 public:
  TMenuScreen(engine::TOmegaSprite* engine, const engine::TImageListCollection& images, double x, double y,
              int32_t z, const std::string& imageName, const std::string& spriteName, int32_t alpha,
              bool visible);

  // Shows another picture at its whole size (the help pages turn this way).
  void ShowPicture(engine::TImageListItem* item);
};

// The same for the screens over a race; the form hands it the race pictures.
class TGameMenuScreen : public TMenuScreen {
 public:
  using TMenuScreen::TMenuScreen;
};

class TCursor : public engine::TSprite {
 public:
  static constexpr int32_t kZ = 90000;
  static constexpr int32_t kTiles = 8;
  static constexpr int32_t kFramesPerTile = 5;

  // pointer: where the platform reports the mouse, in back-buffer pixels (null: stays at 0, 0).
  TCursor(engine::TOmegaSprite* engine, engine::TImageListItem* image, const platform::Backend* pointer);

  // Advances the pointer picture one tile every five frames (7 wraps to 0) and moves the sprite to
  // the pointer. The platform gives the pointer in back-buffer pixels in a window and in full
  // screen alike, so the drawn pointer is always where the widgets see it.
  void Update(float moveCount) override;

  int32_t AnimCounter = 1;

 private:
  void FollowPointer();

  const platform::Backend* pointer_;
};

}  // namespace app
