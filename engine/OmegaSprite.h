#pragma once
// Sprites and the sprite manager. Every picture that moves or animates is a TSprite (or derived from
// it); the manager keeps all living sprites in one list sorted by Z (lower is further back), updates
// and draws them in that order once per frame, and frees killed sprites only when FreeDead is
// called, never during a pass.
//
// Creating sprites. The constructor registers the sprite with its manager, which owns it from then
// on. Create game objects through the manager:
//
//   class TCoin : public engine::TSprite {
//    public:
//     TCoin(engine::TOmegaSprite* engine, engine::TImageListItem* image, float x, float y)
//         : TSprite(engine) {
//       SetImage(image);
//       SetZ(5);
//       SetX(x);
//       SetY(y);
//     }
//     void Update(float moveCount) override;
//   };
//   TCoin* coin = OmegaSprite1->Make<TCoin>(GameImageList->ImageList().Find("coin"), 100.0f, 50.0f);
//
// Everyone else holds plain pointers and never deletes them: end a sprite's life with Kill; the
// next FreeDead destroys it (a killed sprite is still updated and drawn until then). Destroying the
// manager destroys every sprite left.
//
// Fields that have a setter (position, Z, size, image, pattern, colour components, name) are read
// through accessors and written only through their setters, which keep bounds, centre, colours and
// the list order right. The other fields are plain and may be written directly.

#include "engine/MotionBlend.h"
#include "engine/Rect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class TImageListItem;
class TOmegaSprite;

class TSprite {
 public:
  // Sets the defaults and inserts the sprite sorted into engine's list (engine then owns it). A
  // sprite made without an engine belongs to its creator and is in no list.
  explicit TSprite(TOmegaSprite* engine);
  // Leaves the manager's sprite list and dead list.
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  // Virtual operations, in the order every sprite class shares.
  // Clamps PatternIndex into 0..tiles-1 (storing it) and gives the current tile's texel rectangle;
  // all zero without an image.
  virtual TRect GetPatternRect();
  virtual void SetName(const std::string& value);
  // Each stores its component (0..255) and rebuilds the four corner colours.
  virtual void SetRed(int32_t value);
  virtual void SetGreen(int32_t value);
  virtual void SetBlue(int32_t value);
  virtual void SetAlpha(int32_t value);
  // With an image: indices past the last tile become the last tile; PatternX/PatternY follow.
  virtual void SetPatternIndex(int32_t value);
  // Keep the corners, the bounds and the centre.
  virtual void SetX(float value);
  virtual void SetY(float value);
  // A new Z re-inserts the sprite before every sprite of that Z.
  virtual void SetZ(int32_t value);
  // Size := the image's tile size; position re-applied. PatternX/PatternY are left as they are.
  // A null image unbinds (nothing is drawn).
  virtual void SetImage(TImageListItem* item);
  virtual void SetWidth(int32_t value);
  virtual void SetHeight(int32_t value);
  // Copies source's settings (not Dead, not the manager).
  virtual void Assign(const TSprite& source);
  // Bounding-rectangle test between two sprites that both have Collide set; on contact OnCollision
  // is called on both with the top-left of the overlap. No per-pixel test: a sprite with PixelOnly
  // therefore never collides. The game tests its contacts itself and never calls this.
  virtual bool CheckCollision(TSprite& other);
  // Marks the sprite dead and queues it for the next FreeDead; a second Kill does nothing.
  virtual void Kill();
  virtual void OnCollision(TSprite& other, int32_t hitX, int32_t hitY);
  // Per-frame behaviour of derived classes; moveCount is not read by the game's sprites.
  virtual void Update(float moveCount);
  // Draws the current tile through the image (culled by the manager's draw area).
  virtual void Draw();

  // The four corner colours := color.
  void SetColor(uint32_t color);
  // The next picture shows the sprite where it is, not on its way there from where it was drawn
  // before (a sprite put somewhere else rather than moved there).
  void ResetMotion() { placeKnown_ = false; }

  TOmegaSprite* Engine() const { return engine_; }
  const std::string& Name() const { return name_; }
  float X() const { return x_; }
  float Y() const { return y_; }
  int32_t Z() const { return z_; }
  int32_t PatternIndex() const { return patternIndex_; }
  TImageListItem* Image() const { return image_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Red() const { return red_; }
  int32_t Green() const { return green_; }
  int32_t Blue() const { return blue_; }
  int32_t Alpha() const { return alpha_; }
  bool Dead() const { return dead_; }

  // Corners (X + Width, Y), (X + Width, Y + Height), (X, Y + Height); kept by SetX/SetY.
  float TopRightX = 10, TopRightY = 0;
  float BottomRightX = 10, BottomRightY = 10;
  float BottomLeftX = 0, BottomLeftY = 10;
  // Texel column and row of the current tile's top-left corner.
  int32_t PatternX = 0, PatternY = 0;
  bool Visible = true;
  // False: the manager's WorldX/WorldY are subtracted when drawing.
  bool ScreenFixed = false;
  // X + Width / 2, Y + Height / 2.
  float CenterX = 0, CenterY = 0;
  // Blend mode handed to drawing: 0 ordinary alpha blending, -1 keeps the current mode.
  int32_t BlendMode = 0;
  bool MirrorX = false, MirrorY = false;
  // Centre of rotation and scale as a fraction of the tile (0.5, 0.5 = middle).
  float RotationCenterX = 0, RotationCenterY = 0;
  // ARGB multiplied into the top-left, top-right, bottom-right and bottom-left corner.
  std::array<uint32_t, 4> VertexColors = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  bool Collide = false;
  bool PixelCheck = false;
  bool PixelOnly = false;
  // Degrees, clockwise on screen.
  float Angle = 0;
  // About the rotation centre; exactly 0 is drawn as 1.
  float ScaleX = 1, ScaleY = 1;
  // Added to X and Y when drawing only.
  float DrawOffsetX = 0, DrawOffsetY = 0;
  // Left = Round(X), Top = Round(Y), Right = Left + Width, Bottom = Top + Height (exclusive).
  TRect BoundsRect;
  // Pictures shown between game frames show the sprite between its places in the last two (smooth
  // motion); false draws it where it is in every picture (the mouse pointer follows the hand).
  bool SmoothMotion = true;

 private:
  friend class TOmegaSprite;
  // The place the sprite is drawn at now, before rounding to pixels.
  TDrawnPlace PlaceNow() const;
  // Notes the place drawn in scene; true when the sprite was drawn in the scene before too (and
  // nothing reset its motion since), so that `before` holds where.
  bool FollowPlace(uint64_t scene, const TDrawnPlace& now);

  TOmegaSprite* engine_;
  std::string name_;
  float x_ = 0, y_ = 0;
  int32_t patternIndex_ = 0;
  int32_t z_ = 0;
  int32_t red_ = 255, green_ = 255, blue_ = 255, alpha_ = 255;
  bool dead_ = false;
  bool listed_ = false;  // in the manager's sprite list (owned by it)
  TImageListItem* image_ = nullptr;
  int32_t width_ = 10, height_ = 10;
  // Where it was drawn in the last scene (lastScene_) and in the one before that.
  TDrawnPlace lastPlace_;
  TDrawnPlace beforePlace_;
  uint64_t lastScene_ = 0;
  uint64_t lastEpoch_ = 0;
  bool placeKnown_ = false;
  bool beforeKnown_ = false;
};

class TOmegaSprite {
 public:
  TOmegaSprite() = default;
  // Destroys the remaining sprites from the last to the first.
  ~TOmegaSprite();
  TOmegaSprite(const TOmegaSprite&) = delete;
  TOmegaSprite& operator=(const TOmegaSprite&) = delete;

  // Creates a sprite of class T, whose constructor takes the manager first, then args. The
  // manager owns it; the pointer stays valid until FreeDead after a Kill.
  template <class T, class... Args>
  T* Make(Args&&... args) {
    // T's base constructor hands the object to the list at once, so nothing leaks if T's own
    // constructor throws (the base destructor takes it out again).
    return new T(this, std::forward<Args>(args)...);
  }

  // Culling rectangle; with all four 0 every sprite is drawn.
  int32_t DrawAreaX1 = 0, DrawAreaY1 = 0, DrawAreaX2 = 0, DrawAreaY2 = 0;
  // Subtracted from the position of sprites that are not ScreenFixed.
  float WorldX = 0, WorldY = 0;

  // Both read the count once and visit positions 0..count-1 as they are at each step: a sprite
  // created or moved during the pass shifts the ones behind it (one may be visited twice, the last
  // one then not at all). Kill instead of destroying during a pass.
  void UpdateAll(float moveCount);
  void DrawAll();
  // Destroys every killed sprite, the last killed first.
  void FreeDead();

  // The sprite at index, or null outside 0..Count-1.
  TSprite* Items(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(spriteList_.size()); }
  // Takes sprite out of the list; the manager no longer owns it, so the caller must AddSorted it
  // again or delete it.
  void Remove(TSprite* sprite);
  // Inserts sprite before every sprite whose Z is greater than or equal to its own (among equal Z
  // the newest is drawn first) and takes ownership. A sprite already in the list stays where it is.
  void AddSorted(TSprite* sprite);
  // Killed sprites waiting for FreeDead, in order of killing.
  const std::vector<TSprite*>& DeadList() const { return deadList_; }
  // The next picture shows every sprite where it is (the whole world was put somewhere else).
  void ResetMotion() { ++motionEpoch_; }
  uint64_t MotionEpoch() const { return motionEpoch_; }

 private:
  friend class TSprite;
  std::unique_ptr<TSprite> Detach(TSprite* sprite);

  std::vector<std::unique_ptr<TSprite>> spriteList_;
  std::vector<TSprite*> deadList_;
  uint64_t motionEpoch_ = 0;
};

}  // namespace engine
