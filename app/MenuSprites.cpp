/*
 * Gives menu panels their picture and size, and keeps the animated pointer where the mouse is. A
 * panel changes its picture through ShowPicture, while the pointer moves and animates in Update.
 * The pointer reads the mouse through a backend it does not own, which must outlive it.
 */
#include "app/MenuSprites.h"

#include "engine/OmegaImageList.h"
#include "platform/Backend.h"

namespace app {

TMenuScreen::TMenuScreen(engine::TOmegaSprite* engine, const engine::TImageListCollection& images, double x,
                         double y, int32_t z, const std::string& imageName, const std::string& spriteName,
                         int32_t alpha, bool visible)
    : TSprite(engine) {
  SetX(static_cast<float>(x));
  SetY(static_cast<float>(y));
  SetZ(z);
  ShowPicture(images.Find(imageName));
  SetAlpha(alpha);
  Visible = visible;
  SetName(spriteName);
}

void TMenuScreen::ShowPicture(engine::TImageListItem* item) {
  if (item == nullptr) {
    // The width and height keep their earlier values here.
    SetImage(nullptr);
    return;
  }
  SetWidth(item->ImageWidth());
  SetHeight(item->ImageHeight());
  SetImage(item);
}

TCursor::TCursor(engine::TOmegaSprite* engine, engine::TImageListItem* image,
                 const platform::Backend* pointer)
    : TSprite(engine), pointer_(pointer) {
  SetImage(image);
  SetName("cursor");
  SetPatternIndex(0);
  // Nothing tests contacts with the pointer; the flags only mark it as touchable.
  Collide = true;
  PixelCheck = true;
  // The pointer is where the hand put it, in every picture: blending it would only make it lag.
  SmoothMotion = false;
  // Places the sprite at once, so that it does not sit at 0, 0 until the first Update.
  FollowPointer();
  SetZ(kZ);
  if (image != nullptr) {
    // The size is that of one tile, since the picture holds all the animation steps.
    SetWidth(image->TileWidth());
    SetHeight(image->TileHeight());
  }
  AnimCounter = 1;
}

void TCursor::Update(float moveCount) {
  TSprite::Update(moveCount);
  // The counter starts at 1, so the fifth call finds 5 and turns the tile. The reset to 0 and the
  // increment below bring it back to 1, and a full round of 8 tiles takes 40 calls.
  if (AnimCounter % kFramesPerTile == 0) {
    SetPatternIndex(PatternIndex() == kTiles - 1 ? 0 : PatternIndex() + 1);
    AnimCounter = 0;
  }
  ++AnimCounter;
  FollowPointer();
}

void TCursor::FollowPointer() {
  if (pointer_ == nullptr) return;
  int x = 0, y = 0;
  pointer_->MousePosition(x, y);
  SetX(static_cast<float>(x));
  SetY(static_cast<float>(y));
}

}  // namespace app
