// The career from race to race: a new career, the difficulty per level, the race clock and the
// bonus by place.
#include "race/Career.h"
#include "race/Race.h"

#include <gtest/gtest.h>

namespace {

// The career as it stands when the given level's race is built.
game::TRace CareerAtLevel(int32_t level) {
  // Level 1 is NewCareer alone, so the loop starts at 2. Level is set before each RaiseDifficulty
  // call, and each level builds on the values left by the one before. A level's limits therefore
  // come from running all the steps up to it, not from a single call.
  game::TRace race;
  game::NewCareer(race);
  for (int32_t l = 2; l <= level; ++l) {
    race.Level = l;
    game::RaiseDifficulty(race);
  }
  return race;
}

TEST(CareerTest, NewCareerResetsTheRaceValuesButNotTheUnlocks) {
  game::TRace race;
  // The values set here differ from the ones expected below, so a field that NewCareer leaves
  // alone shows up as a failure.
  race.Level = 7;
  race.Lives = 1;
  race.Score = 4321;
  race.OpponentCount = 9;
  race.TimeLimitMinutes = 2;
  race.TimeLimitSeconds = 30;
  race.TimeLimitHundredths = 5;
  race.Catalogues.UnlockStage = 4;
  race.Catalogues.UnlockThreshold = 2700;
  game::NewCareer(race);
  EXPECT_EQ(race.Level, 1);
  EXPECT_EQ(race.Lives, 3);
  EXPECT_EQ(race.Score, 0);
  EXPECT_EQ(race.OpponentCount, 3);
  EXPECT_EQ(race.RoadLength, 90);
  EXPECT_EQ(race.CurveRunMin, 5);
  EXPECT_EQ(race.CurveRunMax, 10);
  EXPECT_EQ(race.BonusBase, 500);
  EXPECT_EQ(race.CoinLimit, 200);
  EXPECT_EQ(race.HazardLimit, 400);
  EXPECT_EQ(race.TimeLimitMinutes, 1);
  EXPECT_EQ(race.TimeLimitSeconds, 0);
  EXPECT_EQ(race.TimeLimitHundredths, 0);
  // Only the range is checked: 0, 1 and 2 all pass.
  EXPECT_GE(race.TruckPattern, 0);
  EXPECT_LE(race.TruckPattern, 2);
  EXPECT_EQ(race.Catalogues.UnlockStage, 4);
  EXPECT_EQ(race.Catalogues.UnlockThreshold, 2700);
}

TEST(CareerTest, DifficultyPerLevel) {
  struct Row {
    int32_t level;
    int32_t minutes, seconds;
    int32_t curveMin, curveMax;
    int32_t opponents, roadLength, bonus, coins, hazards;
  };
  // The first step adds 6 seconds, later ones 5. The rows sit around the points where a value
  // stops moving: opponents reach 9 at level 7, the road 250 at level 9, the longest curve run 3
  // at level 10. Level 200 shows the caps on coins and hazards: 200 + 199 would be 399 but stays
  // at 300, and 400 + 199 would be 599 but stays at 550.
  const Row rows[] = {
      {1, 1, 0, 5, 10, 3, 90, 500, 200, 400},
      {2, 1, 6, 4, 10, 4, 110, 1000, 201, 401},
      {3, 1, 11, 3, 10, 5, 130, 1500, 202, 402},
      {4, 1, 16, 2, 9, 6, 150, 2000, 203, 403},
      {5, 1, 21, 1, 8, 7, 170, 2500, 204, 404},
      {7, 1, 31, 1, 6, 9, 210, 3500, 206, 406},
      {9, 1, 41, 1, 4, 9, 250, 4500, 208, 408},
      {10, 1, 46, 1, 3, 9, 250, 5000, 209, 409},
      {12, 1, 56, 1, 3, 9, 250, 6000, 211, 411},
      // 1:56 plus 5 seconds: the excess second is dropped.
      {13, 2, 0, 1, 3, 9, 250, 6500, 212, 412},
      {24, 2, 55, 1, 3, 9, 250, 12000, 223, 423},
      // Exactly 60 seconds stay.
      {25, 2, 60, 1, 3, 9, 250, 12500, 224, 424},
      {26, 3, 0, 1, 3, 9, 250, 13000, 225, 425},
      {200, 16, 25, 1, 3, 9, 250, 100000, 300, 550},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    const game::TRace race = CareerAtLevel(r.level);
    EXPECT_EQ(race.TimeLimitMinutes, r.minutes);
    EXPECT_EQ(race.TimeLimitSeconds, r.seconds);
    EXPECT_EQ(race.TimeLimitHundredths, 0);
    EXPECT_EQ(race.CurveRunMin, r.curveMin);
    EXPECT_EQ(race.CurveRunMax, r.curveMax);
    EXPECT_EQ(race.OpponentCount, r.opponents);
    EXPECT_EQ(race.RoadLength, r.roadLength);
    EXPECT_EQ(race.BonusBase, r.bonus);
    EXPECT_EQ(race.CoinLimit, r.coins);
    EXPECT_EQ(race.HazardLimit, r.hazards);
  }
}

TEST(CareerTest, ClockCountsDownAndWarnsOverTheLastTenSeconds) {
  game::TRace race;
  race.ClockMinutes = 1;
  race.ClockSeconds = 0;
  race.ClockHundredths = 0;
  int warnings = 0;
  int ticks = 0;
  game::TClockTick tick = game::TClockTick::Running;
  // The tick that returns TimeUp ends the loop before the counter rises, so ticks holds only the
  // steps that moved the clock. The bound of 10000 turns a clock that never ends into a failed
  // count instead of a hang.
  while ((tick = game::TickRaceClock(race)) != game::TClockTick::TimeUp && ticks < 10000) {
    ++ticks;
    if (tick == game::TClockTick::Warning) {
      ++warnings;
      EXPECT_EQ(race.ClockMinutes, 0);
      EXPECT_LE(race.ClockSeconds, 9);  // after the step from 10 to 9 ... 1 to 0
    }
  }
  // 6000 hundredths counted down; the tick at 0:00:00 reports the end and leaves the clock there.
  EXPECT_EQ(ticks, 6000);
  // One warning for each change of the seconds, not one per hundredth.
  EXPECT_EQ(warnings, 10);
  EXPECT_EQ(race.ClockMinutes, 0);
  EXPECT_EQ(race.ClockSeconds, 0);
  EXPECT_EQ(race.ClockHundredths, 0);
  EXPECT_EQ(game::TickRaceClock(race), game::TClockTick::TimeUp);
}

TEST(CareerTest, SixtySecondsCountLikeAMinute) {
  game::TRace race;
  race.ClockMinutes = 2;
  // Level 25 yields such a limit, 2:60, so the clock has to accept 60 in the seconds field.
  race.ClockSeconds = 60;
  race.ClockHundredths = 0;
  int ticks = 0;
  while (game::TickRaceClock(race) != game::TClockTick::TimeUp && ticks < 100000) ++ticks;
  // (2 * 60 + 60) * 100 hundredths, the same as from 3:00.
  EXPECT_EQ(ticks, 18000);
}

TEST(CareerTest, BonusByPlace) {
  // The base is divided by the place and the fraction dropped: 500 / 3 gives 166. Place 0 pays the
  // full base rather than dividing by zero.
  const struct {
    int32_t place;
    int32_t bonus;
  } rows[] = {{1, 500}, {2, 250}, {3, 166}, {4, 125}, {10, 50}, {0, 500}};
  for (const auto& r : rows) EXPECT_EQ(game::BonusForPlace(500, r.place), r.bonus) << r.place;
}

}  // namespace
