#include "tests/support/RaceFixture.h"

#include "engine/GameTimer.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "world/FinishLine.h"

#include <gtest/gtest.h>

namespace {

using test_support::RaceFixture;

// The line (300 x 20) lies across x 250..550, y 290..310. A truck centred at (x, y) pointing up
// reaches from y - 59.4 (its front corners) to y + 3.9.
constexpr double kTouchingY = 369;  // front corners 0.4 pixels inside the line
// Six pixels short: clear of the line (points within about 3 pixels of a 300-pixel edge count as
// inside by the 355-degree rule).
constexpr double kClearY = 375.5;
// A truck straddling the line with no corner in it does not touch it (see QuadsOverlap).
constexpr double kStraddlingY = 330;

struct FinishFixture : RaceFixture {
  FinishFixture() {
    race.Player = sprites.Make<game::TPlayer>(race, 400, 900, 0, -90, false);
    line = sprites.Make<game::TFinishLine>(race, 400, 300, 0.0);
    race.TimeLimitMinutes = 1;
    race.ClockMinutes = 0;
    race.ClockSeconds = 12;
    race.ClockHundredths = 34;
    race.RaceTimer = &timer;
    timer.SetEnabled(true);
  }
  game::TEnemyCar* AddOpponent(double x, double y) {
    const int32_t slot = race.EnemyCount;
    auto* enemy = sprites.Make<game::TEnemyCar>(race, x, y, 0, slot, -90, false, slot + 1);
    race.Enemies[slot] = enemy;
    enemy->Driving = true;
    return enemy;
  }
  static void MoveTo(game::TCar& truck, double x, double y) {
    truck.SetX(static_cast<float>(x - truck.Width() / 2.0));
    truck.SetY(static_cast<float>(y - truck.Height() / 2.0));
    truck.UpdateCorners();
  }
  engine::TGameTimer timer{nullptr};
  game::TFinishLine* line;
};

TEST(FinishLineTest, OpponentsAreEnteredOnceInCrossingOrder) {
  FinishFixture f;
  auto* first = f.AddOpponent(300, 800);
  auto* second = f.AddOpponent(500, 800);
  FinishFixture::MoveTo(*second, 500, kTouchingY);  // slot 1 crosses first
  f.line->Update(0);
  f.race.ClockSeconds = 10;
  FinishFixture::MoveTo(*first, 300, kTouchingY);
  for (int frame = 0; frame < 5; ++frame) f.line->Update(0);  // both stay on the line

  EXPECT_EQ(f.race.NextFinishSlot, 3);
  EXPECT_EQ(f.race.Finishers[1].Slot, 1);
  EXPECT_EQ(f.race.Finishers[1].Seconds, 47);  // 1:00:00 - 0:12:34
  EXPECT_EQ(f.race.Finishers[1].Hundredths, 66);
  EXPECT_EQ(f.race.Finishers[2].Slot, 0);
  EXPECT_EQ(f.race.Finishers[2].Seconds, 49);
  EXPECT_EQ(first->FinishCount, 1);
  EXPECT_EQ(second->FinishCount, 1);
  EXPECT_FALSE(first->Driving);
  EXPECT_EQ(second->FinishMinutes * 6000 + second->FinishSeconds * 100 + second->FinishHundredths, 4766);
  EXPECT_FALSE(f.race.RaceFinished);
}

TEST(FinishLineTest, TableOfEightNeverOverflows) {
  FinishFixture f;
  std::vector<game::TEnemyCar*> enemies;
  for (int i = 0; i < 9; ++i) enemies.push_back(f.AddOpponent(270 + 30 * i, kTouchingY));
  for (int frame = 0; frame < 3; ++frame) f.line->Update(0);
  EXPECT_EQ(f.race.NextFinishSlot, game::kFinisherSlots + 1);
  for (int slot = 1; slot <= game::kFinisherSlots; ++slot) EXPECT_EQ(f.race.Finishers[slot].Slot, slot - 1);
  for (auto* e : enemies) {
    EXPECT_EQ(e->FinishCount, 1);  // the ninth still counts its crossing and stops driving
    EXPECT_FALSE(e->Driving);
  }
}

TEST(FinishLineTest, PlayerFinishEndsTheRaceOnce) {
  FinishFixture f;
  game::TPlayer& p = *f.race.Player;
  p.ControlEnabled = true;
  p.Place = 3;
  FinishFixture::MoveTo(p, 400, kClearY);
  f.line->Update(0);
  EXPECT_FALSE(f.race.RaceFinished);
  FinishFixture::MoveTo(p, 400, kStraddlingY);
  f.line->Update(0);
  EXPECT_FALSE(f.race.RaceFinished);

  FinishFixture::MoveTo(p, 400, kTouchingY);  // one corner pair just touches the line
  f.race.EndFrame = 77;
  f.line->Update(0);
  EXPECT_TRUE(f.race.RaceFinished);
  EXPECT_FALSE(p.Racing);
  EXPECT_FALSE(p.ControlEnabled);
  EXPECT_FALSE(p.PlaceTracking);
  EXPECT_FALSE(f.timer.Enabled());
  EXPECT_EQ(f.race.EndFrame, 0);
  EXPECT_EQ(f.race.FinishPlace, 3);
  EXPECT_EQ(f.race.FinishMinutes, 0);
  EXPECT_EQ(f.race.FinishSeconds, 12);
  EXPECT_EQ(f.race.FinishHundredths, 34);
  EXPECT_EQ(f.race.PlayerTime.Seconds, 47);
  EXPECT_EQ(f.race.PlayerTime.Hundredths, 66);

  // Later contact changes nothing.
  f.race.ClockSeconds = 5;
  f.race.EndFrame = 40;
  p.Place = 1;
  f.line->Update(0);
  EXPECT_EQ(f.race.FinishSeconds, 12);
  EXPECT_EQ(f.race.FinishPlace, 3);
  EXPECT_EQ(f.race.EndFrame, 40);

  f.race.RecordBestTime();
  EXPECT_EQ(f.race.Catalogues.BestTime(0).Seconds, 47);
}

TEST(FinishLineTest, BestTimeCountsExtraTimeAndIgnoresAnEnterKeyFinish) {
  RaceFixture f;
  f.race.TimeLimitMinutes = 1;
  // Two extra-time bonuses wound the clock forward by 10 seconds: 0:55:00 left means 15 s taken.
  f.race.ClockSeconds = 55;
  f.race.ClockBonusHundredths = 1000;
  EXPECT_EQ(game::ToHundredths(f.race.ElapsedTime()), 1500);

  f.race.RaceFinished = false;  // the Enter key ends a race without a finish
  f.race.PlayerTime = {0, 15, 0};
  f.race.RecordBestTime();
  EXPECT_EQ(f.race.Catalogues.BestTime(0).Minutes, game::TCatalogues::kNoBestTimeMinutes);
}

TEST(FinishLineTest, PictureStaysCentredOnTheLine) {
  FinishFixture f;
  f.race.ScrollY = 7.5;
  f.race.PushX = -2;
  f.line->Update(0);
  game::TFLineImage* pic = f.line->Picture;
  ASSERT_NE(pic, nullptr);
  EXPECT_FLOAT_EQ(pic->X() + pic->Width() / 2.0f, 398);
  EXPECT_FLOAT_EQ(pic->Y() + pic->Height() / 2.0f, 307.5f);
  EXPECT_FALSE(f.line->Visible);
  EXPECT_TRUE(pic->Visible);
}

}  // namespace
