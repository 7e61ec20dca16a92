// Timing and instruments of the HUD and effect sprites, and the menu light.
#include "tests/support/RaceFixture.h"

#include "engine/OmegaImageList.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "world/Bar.h"
#include "world/BegArrows.h"
#include "world/ChooseLine.h"
#include "world/Dim.h"
#include "world/Explose.h"
#include "world/Light.h"
#include "world/RadarArrow.h"
#include "world/SpeedArrow.h"

#include <gtest/gtest.h>

namespace {

using test_support::RaceFixture;

// Steps single sprites with Update(0) and reads back their alpha, tile, angle, visibility or
// position, so each animation is pinned to an exact update number. Every test builds its own
// RaceFixture and makes its sprites through f.sprites, so nothing carries over between tests. The
// needle, the reversing lamp and the health bar show the state of f.race.Player; their tests
// therefore set the player first, then change Speed or Health and call Update once per value. The
// sprites with a random start, the menu light and the chooser line, are checked against the value
// drawn or against bounds instead of fixed numbers.
TEST(LightTest, DarkThenBrightensThenDims) {
  RaceFixture f;
  auto* light = f.sprites.Make<game::TLight>(f.race, 376, 353, 0);
  const int32_t dark = light->DarkFrames;
  ASSERT_GE(dark, 200);
  ASSERT_LE(dark, 399);
  EXPECT_EQ(light->Image(), f.race.MenuImage("light1"));
  int32_t update = 0;
  auto step = [&] {
    light->Update(0);
    ++update;
  };
  while (update < dark) step();
  EXPECT_EQ(light->Alpha(), 0);
  step();  // update dark + 1
  EXPECT_EQ(light->Alpha(), 1);
  while (update < dark + 255) step();
  EXPECT_EQ(light->Alpha(), 255);
  step();  // the turn: nothing else changes
  EXPECT_EQ(light->Alpha(), 255);
  EXPECT_EQ(light->FadeStep, -1);
  step();
  EXPECT_EQ(light->Alpha(), 254);
  while (light->Alpha() > 0) step();
  EXPECT_EQ(update, dark + 256 + 255);
  step();  // dark again: the next phase starts counting
  EXPECT_EQ(light->FadeStep, 1);
  EXPECT_EQ(light->LightFrame, 1);
  for (int i = 0; i < dark; ++i) step();
  EXPECT_EQ(light->Alpha(), 0);
  step();
  EXPECT_EQ(light->Alpha(), 1);
}

TEST(ExploseTest, TilesEveryFourFramesAfterTheFifthThenGone) {
  RaceFixture f;
  auto* boom = f.sprites.Make<game::TExplose>(f.race, 396, 430, 0, -1);
  EXPECT_EQ(boom->Z(), 500);
  EXPECT_EQ(boom->Alpha(), 230);
  // Holds the update number of each tile change, and the negated number for the update in which
  // the sprite dies. Seven changes four updates apart (5 to 29) and then -33 mean that the last
  // tile also stays for four updates. The limit of 40 ends the loop if the sprite never dies.
  std::vector<int> changes;
  int last = 0;
  for (int update = 1; update <= 40 && !boom->Dead(); ++update) {
    boom->Update(0);
    if (boom->PatternIndex() != last) {
      changes.push_back(update);
      last = boom->PatternIndex();
    }
    if (boom->Dead()) changes.push_back(-update);
  }
  const std::vector<int> expected = {5, 9, 13, 17, 21, 25, 29, -33};
  EXPECT_EQ(changes, expected);
  // Centred on the player's truck as drawn.
  EXPECT_FLOAT_EQ(boom->X() + boom->Width() / 2.0f, 396);
  // The sprite was made with y 430, yet its centre lies 20 lower at 450, while x stays at 396.
  EXPECT_FLOAT_EQ(boom->Y() + boom->Height() / 2.0f, 450);
}

TEST(ExploseTest, FollowsItsOpponent) {
  RaceFixture f;
  auto* enemy = f.sprites.Make<game::TEnemyCar>(f.race, 300, 200, 0, 0, -90, false, 1);
  f.race.Enemies[0] = enemy;
  auto* boom = f.sprites.Make<game::TExplose>(f.race, 0, 0, 1, 0);
  EXPECT_EQ(boom->Z(), 49);
  // The opponent moves and turns after the explosion was made, so a position fixed at creation
  // would fail here. UpdateCorners has to follow the changes, or CornerCentre would give the old
  // place as the expected one.
  enemy->SetX(enemy->X() + 50);
  enemy->Angle += 40;  // spinning
  enemy->UpdateCorners();
  boom->Update(0);
  const game::TPoint c = enemy->CornerCentre();
  EXPECT_NEAR(boom->FollowX, c.X, 1e-9);
  EXPECT_NEAR(boom->X() + boom->Width() / 2.0, c.X, 1e-3);
  EXPECT_NEAR(boom->Y() + boom->Height() / 2.0, c.Y, 1e-3);
}

TEST(DimTest, FadesOneTileEveryThirdFrameAndGoesInTheFifteenth) {
  RaceFixture f;
  auto* puff = f.sprites.Make<game::TDim>(f.race, 100, 100, false);
  EXPECT_TRUE(puff->Visible);
  std::vector<std::pair<int, int>> tiles;  // (update, alpha) at each change
  int last = 0;
  int update = 0;
  while (!puff->Dead() && update < 30) {
    puff->Update(0);
    ++update;
    if (puff->PatternIndex() != last) {
      tiles.emplace_back(update, puff->Alpha());
      last = puff->PatternIndex();
    }
  }
  // Each tile change comes with an alpha 15 lower than the one before. The fifth step of three
  // updates, at 15, removes the sprite instead of showing another tile.
  const std::vector<std::pair<int, int>> expected = {{3, 185}, {6, 170}, {9, 155}, {12, 140}};
  EXPECT_EQ(tiles, expected);
  EXPECT_EQ(update, 15);
  auto* menuPuff = f.sprites.Make<game::TDim>(f.race, 100, 100, true);
  EXPECT_FALSE(menuPuff->Visible);
}

TEST(SpeedArrowTest, NeedleAngles) {
  struct Case {
    double speed;
    double angle;
  } cases[] = {
      {0, -495},          {9, 197 - 495},            // top speed
      {4.5, 98.5 - 495},  {9 * 1.36, 267.92 - 495},  // the stop
      {30, 267.92 - 495}, {-1, 98.5 - 495},          // half the reverse limit of -2
      {-2, 197 - 495},
  };
  for (const Case& c : cases) {
    RaceFixture f;
    f.race.Player = f.sprites.Make<game::TPlayer>(f.race, 396, 460, 0, -90, false);
    auto* needle = f.sprites.Make<game::TSpeedArrow>(f.race, 683, 463, 9.0, -2.0);
    // Before its first Update the needle rests at -315, which is not the angle for speed 0.
    EXPECT_FLOAT_EQ(needle->Angle, -315);
    f.race.Player->Speed = c.speed;
    needle->Update(0);
    EXPECT_NEAR(needle->Angle, c.angle, 1e-4) << c.speed;
  }
}

TEST(SpeedArrowTest, ReversingLampOnlyWhileMovingBackwards) {
  RaceFixture f;
  f.race.Player = f.sprites.Make<game::TPlayer>(f.race, 396, 460, 0, -90, false);
  auto* lamp = f.sprites.Make<game::TRadarArrow>(f.race, 660, 579);
  // One lamp goes through all the speeds, the lit case first, so the 0.0 case also proves that
  // Update switches the lamp off again.
  for (double s : {-0.01, 0.0, 3.0}) {
    f.race.Player->Speed = s;
    lamp->Update(0);
    EXPECT_EQ(lamp->Visible, s < 0) << s;
  }
}

TEST(BarTest, HealthBarColumns) {
  struct Case {
    int32_t health;
    int32_t columns;
  } cases[] = {{100, 101}, {50, 51}, {0, 1}, {1, 2}, {99, 100}};
  for (const Case& c : cases) {
    RaceFixture f;  // "healthbar" is 101 pixels wide here
    f.race.Player = f.sprites.Make<game::TPlayer>(f.race, 396, 460, 0, -90, false);
    auto* bar = f.sprites.Make<game::TBar>(f.race, 206, 581);
    // The full width counts one column less than the picture. Health scales these 100 columns and
    // one is added, so health 0 still shows a single column and health 50 shows 51.
    EXPECT_DOUBLE_EQ(bar->FullWidth, 100);
    f.race.Player->Health = c.health;
    bar->Update(0);
    EXPECT_EQ(f.Picture("healthbar")->TileWidth(), c.columns) << c.health;
    // Update narrows the tile width of the picture itself, not of the bar sprite, so the full 101
    // has to be put back explicitly.
    bar->RestoreFullWidth();
    EXPECT_EQ(f.Picture("healthbar")->TileWidth(), 101);
  }
  // Ties go to the even column count: 184-wide bar, half health: 91.5 + 1 -> 92.
  EXPECT_EQ(game::HealthBarColumns(50, 183), 92);
  EXPECT_EQ(game::HealthBarColumns(50, 185), 94);  // 92.5 + 1 = 93.5 -> 94
}

TEST(StartArrowsTest, OneTurnIn360Frames) {
  RaceFixture f;
  auto* arrows = f.sprites.Make<game::TBegArrows>(f.race, 397, 423, 0);
  EXPECT_EQ(arrows->Z(), 550);
  for (int i = 0; i < 360; ++i) arrows->Update(0);
  // The angle is not wrapped: after a full turn it reads 360, not 0.
  EXPECT_FLOAT_EQ(arrows->Angle, 360);
}

TEST(ChooseLineTest, AlphaSwingsBetween100And250) {
  RaceFixture f;
  int32_t row = 3;
  auto* line = f.sprites.Make<game::TChooseLine>(f.race, 236, 203);
  // The line keeps a pointer to the row number, so row must stay alive for as long as the line is
  // updated.
  line->Cursor = &row;
  EXPECT_GE(line->Alpha(), 100);
  EXPECT_LE(line->Alpha(), 199);
  // Both start outside the possible alpha range, so the first update replaces them.
  int32_t low = 1000, high = -1;
  for (int i = 0; i < 200; ++i) {
    line->Update(0);
    low = std::min(low, line->Alpha());
    high = std::max(high, line->Alpha());
  }
  // The turns come at the first value past each bound (the start value is random).
  EXPECT_LE(low, 100);
  EXPECT_GE(low, 96);
  EXPECT_GE(high, 250);
  EXPECT_LE(high, 254);
  EXPECT_FLOAT_EQ(line->Y(), 263);
}

}  // namespace
