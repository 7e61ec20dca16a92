// Smooth motion: pictures shown between game frames, with sprites where they were that fraction of
// a frame ago. Checked against the sprite drawn at that place the ordinary way, on a screen in a
// window that waits for the display's retrace (where pictures are held) and with smooth motion off.

#include "tests/support/ScreenFixture.h"

#include "engine/MotionBlend.h"
#include "engine/MotionRenderer.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaSprite.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::RecordedQuad;

// ---- the blend itself ----

TEST(MotionBlend, AnglesTurnTheShortWayRound) {
  const struct {
    float from, to, t, expected;
  } cases[] = {
      {10, 30, 0.5f, 20},                                              // plain
      {350, 10, 0.5f, 360},                                            // across 0 upwards: 360 is 0
      {10, 350, 0.5f, 0},                                              // across 0 downwards
      {-170, 170, 0.5f, -180}, {90, 90, 0.3f, 90}, {0, 720, 0.5f, 0},  // whole turns are no turn
      {45, -45, 0.25f, 22.5f}, {350, 10, 0, 350},  {350, 10, 1, 370},  // 370 is 10
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(engine::BlendAngle(c.from, c.to, c.t), c.expected, 1e-4)
        << c.from << " -> " << c.to << " at " << c.t;
  }
  EXPECT_NEAR(engine::ShortTurn(350, 10), 20, 1e-4);
  EXPECT_NEAR(engine::ShortTurn(10, 350), -20, 1e-4);
  EXPECT_NEAR(engine::ShortTurn(-720, 725), 5, 1e-4);
}

TEST(MotionBlend, StillSpritesAndJumpsHaveNoMotion) {
  engine::TQuadMotion motion;
  const struct {
    engine::TDrawnPlace before, now;
    bool moves;
  } cases[] = {
      {{100, 50, 30}, {100, 50, 30}, false},   // still
      {{100, 50, 30}, {100, 50, 390}, false},  // a whole turn is still
      {{100, 50, 0}, {109, 53, 0}, true},      {{100, 50, 0}, {100, 50, 80}, true},
      {{100, 50, 0}, {100, 151, 0}, false},     // further than anything moves in a frame
      {{100, 50, 0}, {100, 50, 120}, false},    // turned further
      {{100, 50, 170}, {100, 50, -170}, true},  // 20 degrees across 180
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::MakeQuadMotion(c.before, c.now, c.now.x, c.now.y, c.now.x, c.now.y, motion), c.moves)
        << c.before.x << "," << c.before.y << "," << c.before.angle << " -> " << c.now.x << "," << c.now.y
        << "," << c.now.angle;
  }
}

TEST(MotionBlend, TheScreensScaleAppliesToTheWayBack) {
  // A sprite 10 pixels further right now, on a screen drawn twice as large: half way back is 10
  // screen pixels to the left.
  engine::TQuadMotion motion;
  ASSERT_TRUE(engine::MakeQuadMotion({90, 0, 0}, {100, 0, 0}, 100, 0, 100, 0, motion));
  motion.linear[0] = motion.linear[3] = 2;
  platform::Vertex corner{200, 40};
  engine::ApplyShift(engine::ShiftAt(motion, 0.5f), &corner, 1);
  EXPECT_FLOAT_EQ(corner.x, 190);
  EXPECT_FLOAT_EQ(corner.y, 40);
}

// ---- sprites on a screen that holds its pictures ----

// A window (not headless) on a display of known rate, so the screen holds pictures that move.
class WindowBackend final : public platform::HeadlessBackend {
 public:
  bool Headless() const override { return false; }
  double DisplayRefreshRate() const override { return 144; }
};

struct Place {
  float x, y, angle;
};

class SmoothMotionTest : public ::testing::Test {
 protected:
  SmoothMotionTest() {
    screen.SetWindow(&backend);
    screen.Initialize();
    list.SetOmegaScreen(&screen);
    item = list.ImageList().Add();
    item->Name = "truck";
    engine::TPicture picture;
    picture.SetGraphic(test_support::SolidImage(40, 20, 0xFFFFFFFF));
    item->SetPicture(picture);
    list.BuildAll();
    referenceList.SetOmegaScreen(&reference.screen);
    referenceItem = referenceList.ImageList().Add();
    referenceItem->SetPicture(picture);
    referenceList.BuildAll();
  }

  engine::TSprite* MakeSprite(Place p) {
    engine::TSprite* sprite = sprites.Make<engine::TSprite>();
    // Drawn in the order made.
    sprite->SetZ(sprites.Count());
    sprite->SetImage(item);
    sprite->RotationCenterX = sprite->RotationCenterY = 0.5f;
    Put(*sprite, p);
    return sprite;
  }
  static void Put(engine::TSprite& sprite, Place p) {
    sprite.SetX(p.x);
    sprite.SetY(p.y);
    sprite.Angle = p.angle;
  }

  // One game frame's scene: every sprite drawn, the scene ended.
  void Frame() {
    screen.Clear(0, 0, 0, 0);
    screen.BeginScene();
    sprites.DrawAll();
    screen.EndScene();
  }
  // The picture shown between frames at fraction.
  std::vector<RecordedQuad> ShowAt(float fraction) {
    EXPECT_TRUE(screen.PresentBetweenFrames(fraction));
    return Recorder().LastFrame();
  }
  // What drawing a sprite of the same picture at p gives, the ordinary way (a headless screen).
  RecordedQuad DrawnAt(Place p) {
    engine::TSprite alone(nullptr);
    alone.SetImage(referenceItem);
    alone.RotationCenterX = alone.RotationCenterY = 0.5f;
    alone.SetX(p.x);
    alone.SetY(p.y);
    alone.Angle = p.angle;
    reference.screen.Clear(0, 0, 0, 0);
    alone.Draw();
    return reference.Quads().back();
  }
  // Corners where the fraction shows a sprite (drawn at whole pixels then, so `p` whole too).
  void ExpectAt(const RecordedQuad& quad, Place p, const std::string& what) {
    const RecordedQuad expected = DrawnAt(p);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(quad.corners[i].x, expected.corners[i].x, 1e-3) << what << " corner " << i;
      EXPECT_NEAR(quad.corners[i].y, expected.corners[i].y, 1e-3) << what << " corner " << i;
      EXPECT_EQ(quad.corners[i].u, expected.corners[i].u) << what << " corner " << i;
      EXPECT_EQ(quad.corners[i].v, expected.corners[i].v) << what << " corner " << i;
    }
  }
  platform::RecordingRenderer& Recorder() { return *backend.Recorder(); }

  WindowBackend backend;
  engine::TApplication app{backend};
  engine::TOmegaScreen screen{&app};
  engine::TOmegaImageList list;
  engine::TImageListItem* item = nullptr;
  engine::TOmegaSprite sprites;
  test_support::ScreenFixture reference;
  engine::TOmegaImageList referenceList;
  engine::TImageListItem* referenceItem = nullptr;
};

TEST_F(SmoothMotionTest, ASpriteBetweenTwoFramesIsDrawnWhereItWasThatFractionAgo) {
  ASSERT_TRUE(screen.HoldsPictures());
  engine::TSprite* truck = MakeSprite({100, 50, 0});
  Frame();
  Put(*truck, {120, 90, 0});
  const uint64_t presents = Recorder().PresentCount();
  Frame();
  // Something moved: the picture waits for the display.
  EXPECT_EQ(Recorder().PresentCount(), presents);
  const struct {
    float fraction;
    Place place;
  } cases[] = {{0, {100, 50, 0}}, {0.25f, {105, 60, 0}}, {0.5f, {110, 70, 0}}, {1, {120, 90, 0}}};
  for (const auto& c : cases) {
    const std::vector<RecordedQuad> quads = ShowAt(c.fraction);
    ASSERT_EQ(quads.size(), 1u);
    ExpectAt(quads[0], c.place, "fraction " + std::to_string(c.fraction));
  }
}

TEST_F(SmoothMotionTest, AnglesBlendTheShortWayRound) {
  engine::TSprite* truck = MakeSprite({200, 200, 350});
  Frame();
  Put(*truck, {200, 200, 10});
  Frame();
  // Through 0, not back round through 180.
  const struct { float fraction, angle; } cases[] = {{0, 350}, {0.25f, 355}, {0.5f, 0}, {0.75f, 5}, {1, 10}};
  for (const auto& c : cases) {
    ExpectAt(ShowAt(c.fraction).at(0), {200, 200, c.angle}, "fraction " + std::to_string(c.fraction));
  }
}

TEST_F(SmoothMotionTest, AMovedAndTurnedSpriteTurnsAboutItsCentreOnItsWay) {
  engine::TSprite* truck = MakeSprite({300, 300, 80});
  Frame();
  Put(*truck, {310, 290, 100});
  Frame();
  ExpectAt(ShowAt(0.5f).at(0), {305, 295, 90}, "half way");
}

TEST_F(SmoothMotionTest, SpritesPutSomewhereElseAreNotSwept) {
  engine::TSprite* jumper = MakeSprite({100, 100, 0});
  engine::TSprite* reset = MakeSprite({300, 100, 0});
  engine::TSprite* steady = MakeSprite({500, 100, 0});
  Frame();
  // Further than anything moves in a frame: a piece of road put ahead again.
  Put(*jumper, {100, 700, 0});
  // Moved a little, but put there rather than driven: reset by its owner.
  Put(*reset, {310, 100, 0});
  reset->ResetMotion();
  Put(*steady, {510, 100, 0});
  Frame();
  const std::vector<RecordedQuad> quads = ShowAt(0);
  ASSERT_EQ(quads.size(), 3u);
  ExpectAt(quads[0], {100, 700, 0}, "jumped");
  ExpectAt(quads[1], {310, 100, 0}, "reset");
  ExpectAt(quads[2], {500, 100, 0}, "moving on");
}

TEST_F(SmoothMotionTest, TheWholeWorldPutSomewhereElseIsNotSwept) {
  engine::TSprite* a = MakeSprite({100, 100, 0});
  engine::TSprite* b = MakeSprite({300, 100, 0});
  Frame();
  // The world moved to a checkpoint (a truck set back on the road): every sprite drawn where it is.
  Put(*a, {130, 160, 0});
  Put(*b, {330, 160, 0});
  sprites.ResetMotion();
  Frame();
  // Nothing moves as far as this picture knows: it went out at once, as drawn.
  EXPECT_FALSE(screen.PresentBetweenFrames(0.25f));
  std::vector<RecordedQuad> quads = Recorder().LastFrame();
  ASSERT_EQ(quads.size(), 2u);
  ExpectAt(quads[0], {130, 160, 0}, "a");
  ExpectAt(quads[1], {330, 160, 0}, "b");
  // The frame after moves on smoothly again.
  Put(*a, {140, 160, 0});
  Put(*b, {340, 160, 0});
  Frame();
  quads = ShowAt(0.5f);
  ExpectAt(quads[0], {135, 160, 0}, "a after");
  ExpectAt(quads[1], {335, 160, 0}, "b after");
}

TEST_F(SmoothMotionTest, ANewSpriteIsDrawnWhereItIs) {
  engine::TSprite* old = MakeSprite({100, 100, 0});
  Frame();
  Put(*old, {100, 120, 0});
  MakeSprite({400, 300, 45});
  Frame();
  const std::vector<RecordedQuad> quads = ShowAt(0);
  ASSERT_EQ(quads.size(), 2u);
  ExpectAt(quads[0], {100, 100, 0}, "the old one, a frame back");
  ExpectAt(quads[1], {400, 300, 45}, "the new one");
}

TEST_F(SmoothMotionTest, ASpriteDrawnOnlyEveryOtherSceneHasNoPlaceBefore) {
  engine::TSprite* truck = MakeSprite({100, 100, 0});
  Frame();
  Put(*truck, {110, 100, 0});
  // A scene it is not in (another screen), then one it is in again.
  screen.Clear(0, 0, 0, 0);
  screen.BeginScene();
  screen.EndScene();
  Frame();
  // Nothing moves as far as this picture knows: it went out at once.
  EXPECT_FALSE(screen.PresentBetweenFrames(0));
  ExpectAt(Recorder().LastFrame().at(0), {110, 100, 0}, "back after a scene away");
}

TEST_F(SmoothMotionTest, APictureWithNothingMovingIsShownAtOnceAsDrawn) {
  MakeSprite({100, 100, 0});
  Frame();
  const uint64_t presents = Recorder().PresentCount();
  Frame();
  EXPECT_EQ(Recorder().PresentCount(), presents + 1);
  EXPECT_FALSE(screen.PresentBetweenFrames(0.5f));
  ExpectAt(Recorder().LastFrame().at(0), {100, 100, 0}, "still");
}

TEST_F(SmoothMotionTest, ThePointerIsNeverBlended) {
  engine::TSprite* pointer = MakeSprite({100, 100, 0});
  pointer->SmoothMotion = false;
  engine::TSprite* truck = MakeSprite({300, 100, 0});
  Frame();
  Put(*pointer, {150, 120, 0});
  Put(*truck, {300, 110, 0});
  Frame();
  const std::vector<RecordedQuad> quads = ShowAt(0);
  ExpectAt(quads.at(0), {150, 120, 0}, "pointer");
  ExpectAt(quads.at(1), {300, 100, 0}, "truck");
}

TEST_F(SmoothMotionTest, OffEveryPictureIsShownAsDrawnWhenItsSceneEnds) {
  screen.SetSmoothMotion(false);
  EXPECT_FALSE(screen.HoldsPictures());
  EXPECT_EQ(screen.PacingRate(), 0);
  engine::TSprite* truck = MakeSprite({100, 50, 0});
  Frame();
  for (int i = 1; i <= 3; ++i) {
    const uint64_t presents = Recorder().PresentCount();
    Put(*truck, {100.4f + 7 * i, 50, 30.0f * i});
    Frame();
    EXPECT_EQ(Recorder().PresentCount(), presents + 1);
    // Today's drawing: at whole pixels, the angle as it is.
    ExpectAt(Recorder().LastFrame().at(0), {100.4f + 7 * i, 50, 30.0f * i}, "frame " + std::to_string(i));
    EXPECT_FALSE(screen.PresentBetweenFrames(0.5f));
  }
}

TEST_F(SmoothMotionTest, SwitchedOffWhileAPictureIsHeldItShowsNoMore) {
  engine::TSprite* truck = MakeSprite({100, 50, 0});
  Frame();
  Put(*truck, {110, 50, 0});
  Frame();
  ASSERT_TRUE(screen.Motion()->HasHeld());
  screen.SetSmoothMotion(false);
  EXPECT_FALSE(screen.PresentBetweenFrames(0.5f));
  screen.SetSmoothMotion(true);
  EXPECT_FALSE(screen.PresentBetweenFrames(0.5f));
}

TEST_F(SmoothMotionTest, ATextureDestroyedWhileAHeldPictureDrawsItLastsUntilThePictureIsReplaced) {
  engine::TSprite* truck = MakeSprite({100, 50, 0});
  Frame();
  Put(*truck, {110, 50, 0});
  Frame();
  const platform::TextureId texture = item->Texture();
  const size_t textures = Recorder().TextureCount();
  screen.Device()->DestroyTexture(texture);
  EXPECT_EQ(Recorder().TextureCount(), textures);
  // Still drawn between frames.
  EXPECT_EQ(ShowAt(0.5f).at(0).texture, texture);
  // The next picture does not draw it: it goes.
  truck->Visible = false;
  Frame();
  EXPECT_EQ(Recorder().TextureCount(), textures - 1);
}

TEST(SmoothMotionHeadless, AHeadlessRunShowsEveryPictureAsDrawn) {
  test_support::ScreenFixture fx;
  EXPECT_TRUE(fx.screen.SmoothMotion());
  EXPECT_FALSE(fx.screen.HoldsPictures());
  EXPECT_EQ(fx.screen.PacingRate(), 0);
}

}  // namespace
