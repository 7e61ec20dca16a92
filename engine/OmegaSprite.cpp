/*
 * Keeps a list of drawable sprites ordered by Z, steps and draws them in that order, and frees
 * them when they are done with. A sprite built with an engine is owned by that engine's list until
 * Remove or destruction, and every change of Z goes out and back in through Detach and AddSorted
 * to keep the order. Kill only queues a sprite; FreeDead deletes the queued ones later, so the
 * list does not shift under a running pass. Drawing turns a sprite's position, offset and the
 * engine's world position into whole screen coordinates, and compares its place with that of the
 * previous scene to pass motion to the screen.
 */
#include "engine/OmegaSprite.h"

#include "engine/Application.h"
#include "engine/Color.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaRenderer.h"
#include "engine/OmegaScreen.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
constexpr char kNoImageListText[] = "No OmegaImageList assigned to sprite!";
constexpr char kErrorCaption[] = "Error";
// A divisor, not a factor: sizes are divided by it to find the centre. Being a double it keeps the
// half of an odd size, so a width of 5 gives 2.5.
constexpr double kHalf = 2.0;
}  // namespace

// ---------------------------------------------------------------------------------------------
// TSprite

TSprite::TSprite(TOmegaSprite* engine) : engine_(engine) {
  // The engine's list takes ownership here, so a sprite given an engine must come from new and
  // must not be deleted through a second owner. Without an engine the creator keeps it.
  if (engine_ != nullptr) engine_->AddSorted(this);
}

TSprite::~TSprite() {
  if (engine_ == nullptr) return;
  // Being destroyed already: the list must only forget the sprite, not delete it again.
  if (listed_) static_cast<void>(engine_->Detach(this).release());
  // A killed sprite may be destroyed before FreeDead reaches it; its pointer must not stay behind
  // in the queue.
  auto& dead = engine_->deadList_;
  dead.erase(std::remove(dead.begin(), dead.end(), this), dead.end());
}

// Source rectangle of the current tile, counted row by row. With 4 columns, 2 rows, 32 by 32 tiles
// and index 5, the column is 1 and the row is 1, giving 32, 32 to 64, 64. The index is clamped and
// the result is stored, so a negative one, -1 included, is 0 afterwards. Without a picture,
// without tiles or when the numbers do not fit 32 bits, the rectangle is a default one.
TRect TSprite::GetPatternRect() {
  TRect rect;
  if (patternIndex_ < 0) patternIndex_ = 0;
  if (image_ == nullptr) return rect;
  const int32_t cols = image_->Cols();
  const int32_t rows = image_->Rows();
  // In 64 bits: a picture's tile counts and sizes come from a file.
  const int64_t tiles = int64_t{cols} * rows;
  if (tiles <= 0 || tiles > std::numeric_limits<int32_t>::max()) return rect;
  if (patternIndex_ >= tiles) patternIndex_ = static_cast<int32_t>(tiles - 1);
  const int64_t left = int64_t{patternIndex_ % cols} * image_->TileWidth();
  const int64_t top = int64_t{patternIndex_ / cols} * image_->TileHeight();
  const int64_t right = left + image_->TileWidth();
  const int64_t bottom = top + image_->TileHeight();
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  if (left < -kLimit || top < -kLimit || right > kLimit || bottom > kLimit) return TRect();
  rect.Left = static_cast<int32_t>(left);
  rect.Right = static_cast<int32_t>(right);
  rect.Top = static_cast<int32_t>(top);
  rect.Bottom = static_cast<int32_t>(bottom);
  return rect;
}

void TSprite::SetName(const std::string& value) {
  name_ = value;
}

// Each channel setter rebuilds the whole colour from the four stored channels and writes it to all
// four corners, so colours set per corner in VertexColors are lost.
void TSprite::SetRed(int32_t value) {
  red_ = value;
  SetColor(MakeColor(red_, green_, blue_, alpha_));
}

void TSprite::SetGreen(int32_t value) {
  green_ = value;
  SetColor(MakeColor(red_, green_, blue_, alpha_));
}

void TSprite::SetBlue(int32_t value) {
  blue_ = value;
  SetColor(MakeColor(red_, green_, blue_, alpha_));
}

void TSprite::SetAlpha(int32_t value) {
  alpha_ = value;
  SetColor(MakeColor(red_, green_, blue_, alpha_));
}

void TSprite::SetPatternIndex(int32_t value) {
  patternIndex_ = value;
  // Without a picture there is no tile count to clamp against, so the index is kept as given.
  if (image_ == nullptr) return;
  const int32_t cols = image_->Cols();
  const int32_t rows = image_->Rows();
  const int64_t tiles = int64_t{cols} * rows;
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  if (patternIndex_ > tiles - 1)
    patternIndex_ = static_cast<int32_t>(std::clamp<int64_t>(tiles - 1, -kLimit, kLimit));
  // A picture narrower than its tile has no tiles to point at; a damaged one none that fit.
  if (cols <= 0) return;
  const int64_t x = int64_t{patternIndex_ % cols} * image_->TileWidth();
  const int64_t y = int64_t{patternIndex_ / cols} * image_->TileHeight();
  if (x < -kLimit || y < -kLimit || x > kLimit || y > kLimit) return;
  PatternX = static_cast<int32_t>(x);
  PatternY = static_cast<int32_t>(y);
}

// Moves the right-hand corners, the box and the centre along with the left edge. For x 10 and
// width 32 the right corners are at 42 and the centre is at 26. The box's right edge is taken from
// its rounded left edge, so the box stays exactly width_ wide at fractional positions.
void TSprite::SetX(float value) {
  x_ = value;
  TopRightX = static_cast<float>(static_cast<double>(value) + width_);
  BottomRightX = TopRightX;
  BottomLeftX = x_;
  BoundsRect.Left = EngineRound(x_);
  BoundsRect.Right = BoundsRect.Left + width_;
  CenterX = static_cast<float>(width_ / kHalf + x_);
}

void TSprite::SetY(float value) {
  y_ = value;
  TopRightY = y_;
  BottomRightY = static_cast<float>(static_cast<double>(value) + height_);
  BottomLeftY = BottomRightY;
  BoundsRect.Top = EngineRound(y_);
  BoundsRect.Bottom = BoundsRect.Top + height_;
  CenterY = static_cast<float>(height_ / kHalf + y_);
}

// The sprite must leave the list while z_ still holds the old value, because Detach searches by
// it. A sprite that is not listed gets only the new value and is not added.
void TSprite::SetZ(int32_t value) {
  if (value == z_) return;
  // Taken out at its old place, put back at the new one.
  std::unique_ptr<TSprite> owned = engine_ != nullptr ? engine_->Detach(this) : nullptr;
  z_ = value;
  if (owned) engine_->AddSorted(owned.release());
}

void TSprite::SetImage(TImageListItem* item) {
  image_ = item;
  // Clearing the picture keeps the last size and box.
  if (item == nullptr) return;
  width_ = item->TileWidth();
  height_ = item->TileHeight();
  BoundsRect.Right = BoundsRect.Left + width_;
  BoundsRect.Bottom = BoundsRect.Top + height_;
  // Setting the same position again recomputes the corners and the centre for the new tile size.
  SetX(x_);
  SetY(y_);
}

// Changes the size and the box only; the corner and centre fields follow at the next SetX.
void TSprite::SetWidth(int32_t value) {
  width_ = value;
  BoundsRect.Right = BoundsRect.Left + value;
}

void TSprite::SetHeight(int32_t value) {
  height_ = value;
  BoundsRect.Bottom = BoundsRect.Top + value;
}

// Copies the look and the place, while the engine and the dead mark remain the sprite's own. The
// new Z can move a listed sprite to another place in its list.
void TSprite::Assign(const TSprite& source) {
  if (&source == this) return;
  SetName(source.name_);
  x_ = source.x_;
  y_ = source.y_;
  TopRightX = source.TopRightX;
  TopRightY = source.TopRightY;
  BottomRightX = source.BottomRightX;
  BottomRightY = source.BottomRightY;
  BottomLeftX = source.BottomLeftX;
  BottomLeftY = source.BottomLeftY;
  SetZ(source.z_);
  SetRed(source.red_);
  SetGreen(source.green_);
  SetBlue(source.blue_);
  SetAlpha(source.alpha_);
  // Has to come after the channel setters, which fill all four corners with one colour.
  VertexColors = source.VertexColors;
  SetPatternIndex(source.patternIndex_);
  Collide = source.Collide;
  PixelCheck = source.PixelCheck;
  PixelOnly = source.PixelOnly;
  Angle = source.Angle;
  SetImage(source.image_);
  ScaleX = source.ScaleX;
  ScaleY = source.ScaleY;
  DrawOffsetX = source.DrawOffsetX;
  DrawOffsetY = source.DrawOffsetY;
  RotationCenterX = source.RotationCenterX;
  RotationCenterY = source.RotationCenterY;
  MirrorY = source.MirrorY;
  MirrorX = source.MirrorX;
  BlendMode = source.BlendMode;
  Visible = source.Visible;
  ScreenFixed = source.ScreenFixed;
}

// Tests the overlap of the two boxes and, on a hit, tells both sprites, passing the top left
// corner of the overlap. Boxes spanning 0 to 32 and 20 to 52 overlap from 20; boxes spanning 0 to
// 32 and 32 to 64 only touch, which is no hit. If either sprite has PixelOnly set, the answer is
// false even when the boxes overlap.
bool TSprite::CheckCollision(TSprite& other) {
  if (&other == this || !Collide || !other.Collide) return false;
  const int32_t left = std::max(BoundsRect.Left, other.BoundsRect.Left);
  const int32_t top = std::max(BoundsRect.Top, other.BoundsRect.Top);
  const int32_t right = std::min(BoundsRect.Right, other.BoundsRect.Right);
  const int32_t bottom = std::min(BoundsRect.Bottom, other.BoundsRect.Bottom);
  if (left >= right || top >= bottom) return false;
  if (PixelOnly || other.PixelOnly) return false;
  OnCollision(other, left, top);
  other.OnCollision(*this, left, top);
  return true;
}

void TSprite::Kill() {
  // Guards against queueing the sprite twice.
  if (dead_) return;
  dead_ = true;
  if (engine_ != nullptr) engine_->deadList_.push_back(this);
}

void TSprite::OnCollision(TSprite&, int32_t, int32_t) {}

void TSprite::Update(float) {}

// The place in unrounded screen coordinates, so that motion between scenes keeps its fractions;
// Draw rounds separately for the quad itself.
TDrawnPlace TSprite::PlaceNow() const {
  TDrawnPlace place;
  place.x = static_cast<float>(static_cast<double>(x_) + DrawOffsetX);
  place.y = static_cast<float>(static_cast<double>(y_) + DrawOffsetY);
  if (!ScreenFixed && engine_ != nullptr) {
    place.x = static_cast<float>(place.x - static_cast<double>(engine_->WorldX));
    place.y = static_cast<float>(place.y - static_cast<double>(engine_->WorldY));
  }
  place.angle = Angle;
  return place;
}

// Records this scene's place and tells whether beforePlace_ holds the one from the scene directly
// before. Drawn in scenes 7 and 8, the sprite has a known earlier place in 8; drawn next in 10, it
// has none, as 8 + 1 is not 10. A changed motion epoch also breaks the link, even between two
// draws in one scene.
bool TSprite::FollowPlace(uint64_t scene, const TDrawnPlace& now) {
  const uint64_t epoch = engine_ != nullptr ? engine_->MotionEpoch() : 0;
  if (!placeKnown_ || lastScene_ != scene) {
    beforeKnown_ = placeKnown_ && lastScene_ + 1 == scene && lastEpoch_ == epoch;
    beforePlace_ = lastPlace_;
    lastScene_ = scene;
    placeKnown_ = true;
  } else if (lastEpoch_ != epoch) {
    beforeKnown_ = false;
  }
  // Drawn twice in one scene: the later place counts.
  lastPlace_ = now;
  lastEpoch_ = epoch;
  return beforeKnown_;
}

void TSprite::Draw() {
  if (image_ == nullptr) return;
  TOmegaScreen* screen = image_->Renderer() != nullptr ? image_->Renderer()->Screen() : nullptr;
  // Followed while hidden too, so that a blinking sprite moves on smoothly when it shows again.
  const TDrawnPlace now = PlaceNow();
  const bool followed = screen != nullptr && FollowPlace(screen->SceneSerial(), now);
  if (!Visible) return;
  if (image_->Renderer() == nullptr) {
    // A picture that was never given a screen is the game's own fault, not the data's. Reported,
    // not shown: this is the middle of a draw pass.
    if (Application != nullptr) {
      Application->Report(
          {TErrorTier::Fatal, kNoImageListText, kErrorCaption, platform::MessageBoxKind::OkCancel, this});
    }
    return;
  }
  // Rounded once here and again after the world position is subtracted, which can differ by a
  // pixel from a single rounding at the end.
  int32_t x = EngineRound(static_cast<double>(x_) + DrawOffsetX);
  int32_t y = EngineRound(static_cast<double>(y_) + DrawOffsetY);
  if (!ScreenFixed && engine_ != nullptr) {
    x = EngineRound(x - static_cast<double>(engine_->WorldX));
    y = EngineRound(y - static_cast<double>(engine_->WorldY));
  }
  if (engine_ != nullptr) {
    const TOmegaSprite& e = *engine_;
    // An area of four zeros means no culling at all.
    const bool culling = e.DrawAreaX1 != 0 || e.DrawAreaY1 != 0 || e.DrawAreaX2 != 0 || e.DrawAreaY2 != 0;
    // Unscaled, unrotated size: a sprite turned or scaled out of its box may be skipped early.
    const bool inside = e.DrawAreaX1 <= static_cast<int64_t>(x) + width_ && x <= e.DrawAreaX2 &&
                        e.DrawAreaY1 <= static_cast<int64_t>(y) + height_ && y <= e.DrawAreaY2;
    if (culling && !inside) return;
  }
  TQuadMotion motion;
  bool moving = false;
  if (followed && SmoothMotion && screen->HoldsPictures()) {
    // The quads turn about the centre the quad core gives them: a fraction of the tile, or of the
    // whole picture for pattern -1.
    const bool whole = patternIndex_ == -1;
    const double w = whole ? image_->ImageWidth() : image_->TileWidth();
    const double h = whole ? image_->ImageHeight() : image_->TileHeight();
    // With x 100, a tile 32 wide and a rotation centre of 0.5, the pivot lies at 116.
    const auto pivotX = static_cast<float>(x + w * RotationCenterX);
    const auto pivotY = static_cast<float>(y + h * RotationCenterY);
    moving = MakeQuadMotion(beforePlace_, now, static_cast<float>(x), static_cast<float>(y), pivotX, pivotY,
                            motion);
  }
  if (moving) screen->SetQuadMotion(&motion);
  image_->DrawSprite(x, y, Angle, RotationCenterX, RotationCenterY, ScaleX, ScaleY, VertexColors[0],
                     VertexColors[1], VertexColors[2], VertexColors[3], MirrorY, MirrorX, patternIndex_,
                     BlendMode);
  // The motion belongs to this sprite's draw alone, and the object is a local that ends with this
  // function.
  if (moving) screen->SetQuadMotion(nullptr);
}

void TSprite::SetColor(uint32_t color) {
  VertexColors.fill(color);
}

// ---------------------------------------------------------------------------------------------
// TOmegaSprite

TOmegaSprite::~TOmegaSprite() {
  while (!spriteList_.empty()) {
    std::unique_ptr<TSprite> last = std::move(spriteList_.back());
    spriteList_.pop_back();
    // The sprite has already left the list, so its destructor must not look for it there.
    last->listed_ = false;
    last.reset();
  }
  // What can still be queued are killed sprites that were taken out with Remove; they belong to
  // someone else and are only forgotten.
  deadList_.clear();
}

void TOmegaSprite::UpdateAll(float moveCount) {
  // The count is fixed before the pass. Should the list shrink meanwhile, Items returns null past
  // its end and those steps do nothing.
  const int32_t count = Count();
  for (int32_t i = 0; i < count; ++i) {
    if (TSprite* sprite = Items(i)) sprite->Update(moveCount);
  }
}

void TOmegaSprite::DrawAll() {
  const int32_t count = Count();
  for (int32_t i = 0; i < count; ++i) {
    if (TSprite* sprite = Items(i)) sprite->Draw();
  }
}

void TOmegaSprite::FreeDead() {
  while (!deadList_.empty()) {
    TSprite* last = deadList_.back();
    std::unique_ptr<TSprite> owned = Detach(last);
    if (owned) {
      owned.reset();  // its destructor leaves the dead list
    } else {
      deadList_.pop_back();  // taken out with Remove: its new owner frees it
    }
  }
}

TSprite* TOmegaSprite::Items(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return spriteList_[static_cast<size_t>(index)].get();
}

// Hands the sprite over to the caller without deleting it. It still points to this engine, which
// therefore has to outlive it.
void TOmegaSprite::Remove(TSprite* sprite) {
  static_cast<void>(Detach(sprite).release());
}

// Takes ownership and inserts before the first sprite whose Z is not smaller. Adding Z 3 to 1, 3,
// 3, 5 ends with lo at 1, ahead of both other 3s, so among equals the newest is drawn first and
// lies beneath.
void TOmegaSprite::AddSorted(TSprite* sprite) {
  if (sprite == nullptr || sprite->listed_) return;
  int32_t lo = 0;
  int32_t hi = Count() - 1;
  while (hi >= lo) {
    const int32_t mid = (lo + hi) / 2;
    if (spriteList_[static_cast<size_t>(mid)]->z_ < sprite->z_) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  spriteList_.insert(spriteList_.begin() + lo, std::unique_ptr<TSprite>(sprite));
  sprite->listed_ = true;
}

// Gives the ownership back to the caller, or null when the sprite is not listed. Dropping the
// result deletes the sprite, which is why Remove and the sprite's destructor release it.
std::unique_ptr<TSprite> TOmegaSprite::Detach(TSprite* sprite) {
  if (sprite == nullptr || !sprite->listed_) return nullptr;
  // The list is sorted by Z: look in the sprite's run of equal Z first.
  auto it = std::lower_bound(spriteList_.begin(), spriteList_.end(), sprite->z_,
                             [](const std::unique_ptr<TSprite>& s, int32_t z) { return s->z_ < z; });
  while (it != spriteList_.end() && (*it)->z_ == sprite->z_ && it->get() != sprite) ++it;
  // Falls back to searching the whole list, in case the sprite does not stand where its Z says.
  if (it == spriteList_.end() || it->get() != sprite) {
    it = std::find_if(spriteList_.begin(), spriteList_.end(),
                      [sprite](const std::unique_ptr<TSprite>& s) { return s.get() == sprite; });
  }
  if (it == spriteList_.end()) return nullptr;
  std::unique_ptr<TSprite> owned = std::move(*it);
  spriteList_.erase(it);
  sprite->listed_ = false;
  return owned;
}

}  // namespace engine
