/*
 * Checks rounding and the 2D sprite manager: list order by Z, update and draw passes, killing and
 * freeing, positions, image tiles, culling, error reports, copying and bounding-rectangle
 * collision. Plain tests build a TOmegaSprite on the stack and read back its list or a log that
 * TLogged sprites fill from their own callbacks. Tests with pictures use SpriteImageTest, where a
 * draw runs from the sprite through its image to the fixture's screen and the recorded quads are
 * compared. Sprites made with Make belong to the manager, so a log or picture they point at has to
 * outlive it.
 */
#include "tests/support/ScreenFixture.h"

#include "engine/OmegaImageList.h"
#include "engine/OmegaSprite.h"
#include "engine/Rounding.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::EngineRound;
using engine::TOmegaSprite;
using engine::TSprite;

// A sprite that writes what happens to it into a shared log.
class TLogged : public TSprite {
 public:
  TLogged(TOmegaSprite* engine, std::string name, std::vector<std::string>* log, int32_t z = 0)
      : TSprite(engine), log_(log) {
    SetName(std::move(name));
    SetZ(z);
  }
  // The manager's destructor can bring this call about, so a test declares the log before the
  // engine: locals are destroyed in reverse order.
  ~TLogged() override { log_->push_back("free " + Name()); }
  void Update(float) override {
    log_->push_back("update " + Name());
    // The entry is logged before the handler runs, so a sprite's own line precedes whatever its
    // handler causes. The check is needed because calling an empty std::function throws.
    if (onUpdate) onUpdate();
  }
  void Draw() override {
    log_->push_back("draw " + Name());
    if (onDraw) onDraw();
  }
  std::function<void()> onUpdate;
  std::function<void()> onDraw;

 private:
  std::vector<std::string>* log_;
};

// Reads the list from index 0 upwards, which is also the order in which the passes visit the
// sprites.
std::vector<std::string> Order(const TOmegaSprite& engine) {
  std::vector<std::string> names;
  for (int i = 0; i < engine.Count(); ++i) names.push_back(engine.Items(i)->Name());
  return names;
}

using Names = std::vector<std::string>;

TEST(EngineRound, HalfAwayFromZeroAfterQuantising) {
  // The half is judged after quantising: 2.49996 becomes 2.5 and gives 3, while 2.4999 stays below
  // the half and gives 2. Values beyond int32_t saturate at its limits, and NaN gives 0.
  const struct {
    double value;
    int32_t expected;
  } cases[] = {
      {2.5, 3},
      {-2.5, -3},
      {2.49996, 3},
      {2.4999, 2},
      {-2.49996, -3},
      {-2.4999, -2},
      {0.0, 0},
      {-0.4, 0},
      {0.5, 1},
      {3.5, 4},
      {1e12, std::numeric_limits<int32_t>::max()},
      {-1e12, std::numeric_limits<int32_t>::min()},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(EngineRound(c.value), c.expected) << c.value;
}

// Lower Z comes first, and a new sprite goes in front of those that share its Z. So a, b and c at
// Z 0 stand as c, b, a, with e (-1) before them and d (5) behind.
TEST(OmegaSprite, EqualZNewestFirstAndSetZReinserts) {
  std::vector<std::string> log;
  TOmegaSprite engine;
  auto* a = engine.Make<TLogged>("a", &log);
  engine.Make<TLogged>("b", &log);
  engine.Make<TLogged>("c", &log);
  auto* d = engine.Make<TLogged>("d", &log, 5);
  engine.Make<TLogged>("e", &log, -1);
  EXPECT_EQ(Order(engine), (Names{"e", "c", "b", "a", "d"}));
  d->SetZ(5);  // unchanged
  EXPECT_EQ(Order(engine), (Names{"e", "c", "b", "a", "d"}));
  // a leaves the Z 0 group and lands just before d, so the names read as before although a's Z has
  // changed.
  a->SetZ(5);  // before every sprite of Z 5
  EXPECT_EQ(Order(engine), (Names{"e", "c", "b", "a", "d"}));
  // Going to 0 and back forces a real reinsertion: on its return d is the latest arrival at Z 5
  // and stands in front of a.
  d->SetZ(0);
  d->SetZ(5);
  EXPECT_EQ(Order(engine), (Names{"e", "c", "b", "d", "a"}));
  engine.Items(1)->SetZ(-1);  // c joins e, in front of it
  EXPECT_EQ(Order(engine), (Names{"c", "e", "b", "d", "a"}));
  // Five sprites give indexes 0 to 4; one step outside at either end yields nullptr.
  EXPECT_EQ(engine.Items(5), nullptr);
  EXPECT_EQ(engine.Items(-1), nullptr);
}

TEST(OmegaSprite, KillQueuesOnceAndFreeDeadDestroysLastFirst) {
  std::vector<std::string> log;
  TOmegaSprite engine;
  auto* a = engine.Make<TLogged>("a", &log);
  auto* b = engine.Make<TLogged>("b", &log);
  engine.Make<TLogged>("c", &log);
  a->Kill();
  a->Kill();
  b->Kill();
  EXPECT_TRUE(a->Dead());
  // The dead list holds the sprites in the order they were killed, with a entered once despite its
  // two Kill calls. FreeDead works from the back, hence "free b" before "free a" below.
  EXPECT_EQ(engine.DeadList(), (std::vector<TSprite*>{a, b}));
  // Killed sprites are still updated and drawn until they are freed.
  engine.UpdateAll(0);
  engine.DrawAll();
  EXPECT_EQ(log, (Names{"update c", "update b", "update a", "draw c", "draw b", "draw a"}));
  log.clear();
  engine.FreeDead();
  EXPECT_EQ(log, (Names{"free b", "free a"}));
  EXPECT_EQ(Order(engine), (Names{"c"}));
  EXPECT_TRUE(engine.DeadList().empty());
}

TEST(OmegaSprite, SpriteCreatedDuringAPass) {
  // Positions: p0 (Z -5), spawner (Z 0), p2 (Z 10), p3 (Z 20). The spawner creates a sprite during
  // the pass; the count was taken before.
  const struct {
    const char* what;
    bool duringDraw;
    int32_t newZ;
    // The pass walks positions 0 to 3 while the list shifts under it. At Z 5 the new sprite takes
    // position 2 and pushes p3 to 4, out of reach. At Z -9 it takes position 0 and pushes the
    // spawner to 2, where it is visited a second time. At Z 30 it stands at 4 itself and is
    // missed.
    Names visited;
  } cases[] = {
      {"behind the spawner", false, 5, {"p0", "spawner", "new", "p2"}},
      {"in front of everything", false, -9, {"p0", "spawner", "spawner", "p2"}},
      {"behind the spawner, drawing", true, 5, {"p0", "spawner", "new", "p2"}},
      {"at the end", false, 30, {"p0", "spawner", "p2", "p3"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    TOmegaSprite engine;
    engine.Make<TLogged>("p0", &log, -5);
    auto* spawner = engine.Make<TLogged>("spawner", &log, 0);
    engine.Make<TLogged>("p2", &log, 10);
    engine.Make<TLogged>("p3", &log, 20);
    bool spawned = false;
    auto spawn = [&] {
      // The spawner can be visited twice in one pass; without this guard it would create a second
      // sprite and the count below would be 6.
      if (spawned) return;
      spawned = true;
      engine.Make<TLogged>("new", &log, c.newZ);
    };
    (c.duringDraw ? spawner->onDraw : spawner->onUpdate) = spawn;
    c.duringDraw ? engine.DrawAll() : engine.UpdateAll(0);
    Names visited;
    // Cuts off the verb, "update p0" to "p0", so one form of expected list serves both passes.
    for (const auto& entry : log) visited.push_back(entry.substr(entry.find(' ') + 1));
    EXPECT_EQ(visited, c.visited) << c.what;
    EXPECT_EQ(engine.Count(), 5) << c.what;
  }
}

TEST(OmegaSprite, ManagerDestroysRemainingSpritesLastFirst) {
  std::vector<std::string> log;
  {
    // The inner scope ends the manager's life while the log can still be read.
    TOmegaSprite engine;
    engine.Make<TLogged>("a", &log, 1);
    auto* b = engine.Make<TLogged>("b", &log, 2);
    engine.Make<TLogged>("c", &log, 3);
    b->Kill();
    // A sprite its creator took back is no longer the manager's to free.
    auto* own = engine.Make<TLogged>("own", &log, 4);
    // Once removed, the sprite is not freed by FreeDead even after Kill, so the test has to delete
    // it itself.
    engine.Remove(own);
    own->Kill();
    engine.FreeDead();
    EXPECT_EQ(log, (Names{"free b"}));
    delete own;
    // Drops "free b" and "free own", leaving only what the manager's destructor writes.
    log.clear();
  }
  EXPECT_EQ(log, (Names{"free c", "free a"}));
}

TEST(OmegaSprite, PositionKeepsCornersBoundsAndCentre) {
  TOmegaSprite engine;
  TSprite* s = engine.Make<TSprite>();
  EXPECT_EQ(s->Width(), 10);
  EXPECT_EQ(s->BoundsRect, (engine::TRect{0, 0, 0, 0}));
  s->SetX(2.5f);
  s->SetY(-2.5f);
  EXPECT_FLOAT_EQ(s->TopRightX, 12.5f);
  EXPECT_FLOAT_EQ(s->BottomRightX, 12.5f);
  EXPECT_FLOAT_EQ(s->BottomLeftX, 2.5f);
  EXPECT_FLOAT_EQ(s->TopRightY, -2.5f);
  EXPECT_FLOAT_EQ(s->BottomRightY, 7.5f);
  EXPECT_FLOAT_EQ(s->CenterX, 7.5f);
  EXPECT_FLOAT_EQ(s->CenterY, 2.5f);
  // Left and top are rounded first, 2.5 to 3 and -2.5 to -3, and then the size is added: 3 + 10 =
  // 13 and -3 + 10 = 7. Rounding the bottom corner, 7.5, would have given 8.
  EXPECT_EQ(s->BoundsRect, (engine::TRect{3, -3, 13, 7}));
  s->SetWidth(4);  // bounds follow, corners and centre wait for the next SetX
  EXPECT_EQ(s->BoundsRect.Right, 7);
  EXPECT_FLOAT_EQ(s->CenterX, 7.5f);
  s->SetRed(0x110);  // only the low byte counts
  s->SetAlpha(0x80);
  // The bytes are alpha, red, green, blue from the top: 0x80, then 0x110 cut to 0x10, with green
  // and blue still at their initial 0xFF.
  for (uint32_t c : s->VertexColors) EXPECT_EQ(c, 0x8010FFFFu);
}

// Gives a test a screen that records quads and two built images cut into tiles of different sizes,
// so that switching between them shows what a sprite keeps.
class SpriteImageTest : public ::testing::Test {
 protected:
  SpriteImageTest() {
    list.SetOmegaScreen(&fx.screen);
    quad = AddImage("quad", 32, 32, 16, 16);   // 2 x 2 tiles
    strip = AddImage("strip", 24, 20, 8, 20);  // 3 x 1 tiles
    // Comes after the pictures and tile sizes are set. An item added later in a test stays
    // unbuilt, which the error report tests rely on.
    list.BuildAll();
  }

  engine::TImageListItem* AddImage(const std::string& name, int w, int h, int tileW, int tileH) {
    engine::TImageListItem* item = list.ImageList().Add();
    item->Name = name;
    engine::TPicture picture;
    picture.SetGraphic(test_support::SolidImage(w, h, 0xFFFFFFFF));
    item->SetPicture(picture);
    item->SetTileWidth(tileW);
    item->SetTileHeight(tileH);
    return item;
  }

  // Counts quads since the frame began. Draws made without presenting pile up, so tests with
  // several draws compare against an earlier count.
  size_t Quads() { return fx.Recorder().CurrentFrame().size(); }

  // Declared first, so the screen exists before the list is given its address and is destroyed
  // after it.
  test_support::ScreenFixture fx;
  engine::TOmegaImageList list;
  TOmegaSprite engine;  // sprites go before their pictures
  engine::TImageListItem* quad = nullptr;
  engine::TImageListItem* strip = nullptr;
};

TEST_F(SpriteImageTest, PatternIndexIsClamped) {
  TSprite* s = engine.Make<TSprite>();
  s->SetPatternIndex(5);  // without an image only the index is kept
  EXPECT_EQ(s->PatternIndex(), 5);
  s->SetImage(quad);
  const struct {
    int32_t set, stored, patternX, patternY;
  } cases[] = {{5, 3, 16, 16}, {3, 3, 16, 16}, {2, 2, 0, 16}, {1, 1, 16, 0}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    // Four tiles allow indexes 0 to 3, so 5 is stored as 3. The column is index % 2 and the row
    // index / 2, in steps of 16: index 2 gives (0, 16).
    s->SetPatternIndex(c.set);
    EXPECT_EQ(s->PatternIndex(), c.stored) << c.set;
    EXPECT_EQ(s->PatternX, c.patternX) << c.set;
    EXPECT_EQ(s->PatternY, c.patternY) << c.set;
  }
  // GetPatternRect clamps at both ends and stores the result.
  const struct {
    int32_t set, stored;
    engine::TRect rect;
  } rects[] = {{-4, 0, {0, 0, 16, 16}}, {9, 3, {16, 16, 32, 32}}, {2, 2, {0, 16, 16, 32}}};
  for (const auto& r : rects) {
    s->SetPatternIndex(r.set);
    EXPECT_EQ(s->GetPatternRect(), r.rect) << r.set;
    EXPECT_EQ(s->PatternIndex(), r.stored) << r.set;
  }
}

TEST_F(SpriteImageTest, SetImageKeepsThePatternPlaceAndTakesTheTileSize) {
  TSprite* s = engine.Make<TSprite>();
  s->SetX(10.4f);
  s->SetY(5);
  s->SetImage(quad);
  s->SetPatternIndex(3);
  s->SetImage(strip);
  // The pattern place still comes from index 3 of quad, column 1 and row 1; SetImage does not work
  // it out again for the strip.
  EXPECT_EQ(s->PatternX, 16);
  EXPECT_EQ(s->PatternY, 16);
  // Unlike SetWidth, SetImage brings corners and centre along with the bounds: 10.4 + 8 = 18.4 and
  // 5 + 20 / 2 = 15.
  EXPECT_EQ(s->Width(), 8);
  EXPECT_EQ(s->Height(), 20);
  EXPECT_EQ(s->BoundsRect, (engine::TRect{10, 5, 18, 25}));
  EXPECT_FLOAT_EQ(s->TopRightX, 18.4f);
  EXPECT_FLOAT_EQ(s->CenterY, 15);
  // The draw uses index 3 of the strip: past its last tile, so the last tile (u 16/32 .. 24/32).
  s->Draw();
  ASSERT_EQ(Quads(), 1u);
  const auto& q = fx.Recorder().CurrentFrame().back();
  // X is rounded to 10 and the left vertex sits half a pixel before it. The right and bottom
  // vertices have no such shift: 10 + 8 = 18 and 5 + 20 = 25.
  EXPECT_FLOAT_EQ(q.corners[0].x, 9.5f);
  EXPECT_FLOAT_EQ(q.corners[1].x, 18);
  EXPECT_FLOAT_EQ(q.corners[2].y, 25);
  EXPECT_FLOAT_EQ(q.corners[0].u, 0.5f);
  EXPECT_FLOAT_EQ(q.corners[1].u, 0.75f);
}

TEST_F(SpriteImageTest, DrawPositionWorldAndCulling) {
  const struct {
    const char* what;
    float x, offsetX, worldX;
    bool screenFixed;
    int32_t area[4];
    bool drawn;
    // The left vertex is the rounded sum of X and offset less the world, minus 0.5: 10 - 3.5 = 6.5
    // rounds to 7 and gives 6.5. A fixed sprite ignores the world. Four zeros in the area switch
    // culling off; otherwise touching an edge still draws: at -16 the 16-wide tile ends at 0, at
    // -17 it ends at -1 and is skipped.
    float left;  // left vertex when drawn
  } cases[] = {
      {"rounded half up", 10.5f, 0, 0, false, {0, 0, 0, 0}, true, 10.5f},
      {"draw offset", 10, 2.5f, 0, false, {0, 0, 0, 0}, true, 12.5f},
      {"world subtracted", 10, 0, 3.5f, false, {0, 0, 0, 0}, true, 6.5f},
      {"screen fixed", 10, 0, 3.5f, true, {0, 0, 0, 0}, true, 9.5f},
      {"no culling far away", 5000, 0, 0, false, {0, 0, 0, 0}, true, 4999.5f},
      {"right edge touches the area", -16, 0, 0, false, {0, 0, 100, 100}, true, -16.5f},
      {"left of the area", -17, 0, 0, false, {0, 0, 100, 100}, false, 0},
      {"on the far edge", 100, 0, 0, false, {0, 0, 100, 100}, true, 99.5f},
      {"right of the area", 101, 0, 0, false, {0, 0, 100, 100}, false, 0},
      {"one value set culls", 101, 0, 0, false, {0, 0, 100, 0}, false, 0},
  };
  TSprite* s = engine.Make<TSprite>();
  s->SetImage(quad);
  for (const auto& c : cases) {
    // The engine and the sprite are shared by the rows, so each row writes every setting it
    // depends on.
    engine.WorldX = c.worldX;
    engine.DrawAreaX1 = c.area[0];
    engine.DrawAreaY1 = c.area[1];
    engine.DrawAreaX2 = c.area[2];
    engine.DrawAreaY2 = c.area[3];
    s->ScreenFixed = c.screenFixed;
    s->DrawOffsetX = c.offsetX;
    s->SetX(c.x);
    // Keeps Y inside the area, or on its edge where the area has no height, so that X alone
    // decides the outcome.
    s->SetY(c.area[3] != 0 ? 50.0f : 0.0f);
    const size_t before = Quads();
    engine.DrawAll();
    // Has to stop the test on a mismatch, because the next check reads the last quad and would
    // otherwise see an earlier row's.
    ASSERT_EQ(Quads(), before + (c.drawn ? 1 : 0)) << c.what;
    if (c.drawn) {
      EXPECT_FLOAT_EQ(fx.Recorder().CurrentFrame().back().corners[0].x, c.left) << c.what;
    }
  }
}

TEST_F(SpriteImageTest, DrawHandsItsSettingsToTheImage) {
  TSprite* s = engine.Make<TSprite>();
  s->SetImage(quad);
  s->SetPatternIndex(1);
  s->VertexColors = {0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
  // Tile 1 spans u 0.5 to 1.0, so mirroring gives the top-left vertex 1.0 in place of 0.5.
  s->MirrorX = true;
  s->BlendMode = 1;
  s->Angle = 180;
  // The centre is a fraction of the tile: 0.5 of 16 is 8.
  s->RotationCenterX = s->RotationCenterY = 0.5f;
  s->Draw();
  ASSERT_EQ(Quads(), 1u);
  const auto& q = fx.Recorder().CurrentFrame().back();
  EXPECT_EQ(q.blend, (platform::BlendState{platform::BlendFactor::One, platform::BlendFactor::One}));
  // The vertex was given 0xFF0000FF; a full channel of 0xFF reaches the recorder as 0xFE.
  EXPECT_EQ(q.corners[1].color, 0xFE0000FEu);
  // Half a turn about the tile's middle (8, 8): the top-left vertex lands bottom-right.
  EXPECT_NEAR(q.corners[0].x, 16.5f, 1e-4);
  EXPECT_NEAR(q.corners[0].y, 16.5f, 1e-4);
  // Mirrored left-right: the top-left vertex takes the tile's top-right texel corner.
  EXPECT_FLOAT_EQ(q.corners[0].u, 1.0f);

  s->Visible = false;
  s->Draw();
  EXPECT_EQ(Quads(), 1u);
}

TEST_F(SpriteImageTest, ImageWithoutRendererIsReported) {
  engine::TImageListItem* unbuilt = list.ImageList().Add();  // no picture: never built
  TSprite* s = engine.Make<TSprite>();
  s->SetImage(unbuilt);
  // These passes run outside a game frame, so the boxes are already there when the pass returns.
  engine.DrawAll();
  engine.DrawAll();
  ASSERT_EQ(fx.Boxes().size(), 2u);  // on every draw
  EXPECT_EQ(fx.Boxes()[0].text, "No OmegaImageList assigned to sprite!");
  EXPECT_EQ(fx.Boxes()[0].caption, "Error");
  EXPECT_EQ(Quads(), 0u);
  s->SetImage(nullptr);  // unbound: nothing drawn, nothing said
  engine.DrawAll();
  EXPECT_EQ(fx.Boxes().size(), 2u);
}

// Inside a game frame a report waits for the frame's end: the box of a sprite drawn through no image
// list opens after the picture is presented, never in the middle of the draw pass, and the frame
// that raised it is drawn to its end.
TEST_F(SpriteImageTest, AReportInsideAFrameWaitsForItsEnd) {
  engine::TImageListItem* unbuilt = list.ImageList().Add();
  TSprite* s = engine.Make<TSprite>();
  s->SetImage(unbuilt);
  TSprite* drawn = engine.Make<TSprite>();
  drawn->SetImage(quad);
  size_t pendingAtPresent = 0;
  std::vector<engine::TErrorReport> reports;
  // The handler opens the box itself, so the single box checked below is the one from here.
  fx.app.OnError = [&](const engine::TErrorReport& report) {
    reports.push_back(report);
    fx.app.MessageBox(report.text, report.caption, report.kind);
  };
  fx.app.OnIdle = [&](bool&) {
    if (!fx.app.BeginFrame(false)) return;
    fx.screen.Clear(0, 0, 0, 0);
    fx.screen.BeginScene();
    engine.DrawAll();
    // Sampled after the draw pass and before the scene ends, to show that the report is queued and
    // not yet delivered.
    pendingAtPresent = fx.app.PendingReports();
    fx.screen.EndScene();
  };
  fx.app.RunFrames(1);
  EXPECT_EQ(pendingAtPresent, 1u);
  // The picture has been presented by now, so it is looked up as the last frame and not the
  // current one.
  EXPECT_EQ(fx.Recorder().LastFrame().size(), 1u);  // the other sprite is drawn all the same
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].tier, engine::TErrorTier::Fatal);
  ASSERT_EQ(fx.Boxes().size(), 1u);
  EXPECT_EQ(fx.Boxes()[0].text, "No OmegaImageList assigned to sprite!");
  EXPECT_FALSE(fx.Boxes()[0].duringDraw);
  EXPECT_EQ(fx.app.PendingReports(), 0u);
  // The handler refers to locals of this test, while fx lives on until the fixture is destroyed.
  fx.app.OnIdle = nullptr;
}

TEST_F(SpriteImageTest, AssignCopiesSettingsButNotLife) {
  TSprite* source = engine.Make<TSprite>();
  source->SetName("src");
  source->SetImage(quad);
  source->SetX(7);
  source->SetZ(4);
  source->SetBlue(9);
  source->SetPatternIndex(2);
  source->Angle = 30;
  source->MirrorY = true;
  source->ScreenFixed = true;
  // Killed before the copy is taken, so that Assign has a dead state it could wrongly carry over.
  source->Kill();
  TSprite* copy = engine.Make<TSprite>();
  copy->Assign(*source);
  EXPECT_EQ(copy->Name(), "src");
  EXPECT_FLOAT_EQ(copy->X(), 7);
  EXPECT_EQ(copy->Z(), 4);
  EXPECT_EQ(copy->Blue(), 9);
  EXPECT_EQ(copy->VertexColors, source->VertexColors);
  EXPECT_EQ(copy->PatternIndex(), 2);
  EXPECT_EQ(copy->Image(), quad);
  EXPECT_EQ(copy->Width(), 16);
  EXPECT_FLOAT_EQ(copy->Angle, 30);
  EXPECT_TRUE(copy->MirrorY);
  EXPECT_TRUE(copy->ScreenFixed);
  EXPECT_FALSE(copy->Dead());
  EXPECT_EQ(engine.Items(0), copy);  // re-inserted in front of the source, both Z 4
}

TEST(OmegaSprite, CheckCollisionOnBoundingRectangles) {
  struct TCounted : TSprite {
    using TSprite::TSprite;
    // CheckCollision calls this on both sprites when they meet, with the same point.
    void OnCollision(TSprite&, int32_t x, int32_t y) override { hits.push_back({x, y}); }
    std::vector<std::pair<int32_t, int32_t>> hits;
  };
  const struct {
    const char* what;
    float otherX;
    bool collide, pixelOnly, expected;
  } cases[] = {
      {"overlap", 5, true, false, true},
      {"edges touch", 10, true, false, false},  // right edge is exclusive
      {"other does not collide", 5, false, false, false},
      {"pixel-only", 5, true, true, false},
  };
  for (const auto& c : cases) {
    TOmegaSprite engine;
    auto* a = engine.Make<TCounted>();
    auto* b = engine.Make<TCounted>();
    a->Collide = true;
    a->SetX(0);  // bounds are empty until the position is set
    a->SetY(0);
    b->Collide = c.collide;
    b->PixelOnly = c.pixelOnly;
    b->SetX(c.otherX);
    b->SetY(3);
    EXPECT_EQ(a->CheckCollision(*b), c.expected) << c.what;
    EXPECT_EQ(a->hits.size(), c.expected ? 1u : 0u) << c.what;
    EXPECT_EQ(b->hits.size(), c.expected ? 1u : 0u) << c.what;
    if (c.expected) {
      // The bounds are 0..10 by 0..10 and 5..15 by 3..13, so their overlap begins at (5, 3).
      EXPECT_EQ(a->hits[0], (std::pair<int32_t, int32_t>{5, 3})) << c.what;
    }
  }
}

}  // namespace
