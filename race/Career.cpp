/*
 * Sets the starting values of a career or a time trial, raises them level by level, and ticks the
 * race clock, all on the race object passed in. A trial replays the career's own steps, so a
 * change to RaiseDifficulty also changes trial roads. Setup writes only the time limit; the tick
 * uses separate clock fields, which must be loaded before a race.
 */
#include "race/Career.h"

#include "engine/Random.h"
#include "race/Race.h"

#include <algorithm>

namespace game {

namespace {

constexpr int32_t kStartLevel = 1;
constexpr int32_t kStartLives = 3;
constexpr int32_t kStartHazardLimit = 400;
constexpr int32_t kStartCoinLimit = 200;
constexpr int32_t kStartOpponents = 3;
constexpr int32_t kStartRoadLength = 90;
constexpr int32_t kStartCurveRunMin = 5;
constexpr int32_t kStartCurveRunMax = 10;
constexpr int32_t kStartBonusBase = 500;
constexpr int32_t kStartMinutes = 1;
constexpr int32_t kTruckPatterns = 3;

constexpr int32_t kMaxOpponents = 9;
constexpr int32_t kRoadLengthStep = 20;
constexpr int32_t kBonusStep = 500;
// Up to this level only the shortest curve run shortens; afterwards both do, down to their floors.
constexpr int32_t kEarlyLevels = 3;
constexpr int32_t kCurveRunMinFloor = 1;
constexpr int32_t kCurveRunMaxFloor = 3;
constexpr int32_t kMaxCoinLimit = 300;
constexpr int32_t kMaxHazardLimit = 550;
// The first levels add 10 - 2 * Level seconds, every later level 5.
constexpr int32_t kEarlySecondsBase = 10;
constexpr int32_t kEarlySecondsPerLevel = 2;
constexpr int32_t kLaterSeconds = 5;
constexpr int32_t kTimeStepLevels = 3;

constexpr int32_t kLastHundredth = 99;
constexpr int32_t kLastSecond = 59;
constexpr int32_t kWarningSeconds = 10;

}  // namespace

void NewCareer(TRace& race) {
  race.Level = kStartLevel;
  race.Lives = kStartLives;
  race.HazardLimit = kStartHazardLimit;
  race.CoinLimit = kStartCoinLimit;
  race.OpponentCount = kStartOpponents;
  race.RoadLength = kStartRoadLength;
  race.CurveRunMin = kStartCurveRunMin;
  race.CurveRunMax = kStartCurveRunMax;
  race.BonusBase = kStartBonusBase;
  race.Score = 0;
  race.TimeLimitHundredths = 0;
  race.TimeLimitMinutes = kStartMinutes;
  race.TimeLimitSeconds = 0;
  race.TruckPattern = engine::Random(kTruckPatterns);
  race.TimeTrial = false;
}

void NewTimeTrial(TRace& race, int32_t level) {
  // NewCareer draws a truck pattern, which would advance the generator; restoring its state leaves
  // the random numbers that follow unshifted.
  const uint64_t rand = engine::RandState();
  NewCareer(race);
  engine::SetRandState(rand);
  // RaiseDifficulty reads race.Level, so each level is stored before the call. Level 1 or below
  // skips the loop and keeps the starting values.
  for (int32_t l = kStartLevel + 1; l <= level; ++l) {
    race.Level = l;
    RaiseDifficulty(race);
  }
  race.Level = std::max(level, kStartLevel);
  race.OpponentCount = 0;
  race.TimeLimitMinutes = race.TimeLimitSeconds = race.TimeLimitHundredths = 0;
  race.TruckPattern = 0;
  race.TimeTrial = true;
  // Nothing of an earlier race's finish carries into the run (its replay starts from a clean race).
  race.EndFrame = 0;
  race.FinishPlace = 0;
}

uint64_t TimeTrialSeed(int32_t level, int32_t day) {
  // splitmix64 of the two: neighbouring days and levels give unrelated roads.
  uint64_t z = (static_cast<uint64_t>(static_cast<uint32_t>(day)) << 8) ^ static_cast<uint32_t>(level);
  // Each step from here is reversible modulo 2^64, so different inputs give different seeds. With
  // the day shifted by 8 bits, that covers levels 0 to 255.
  z += 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

void RaiseDifficulty(TRace& race) {
  if (race.OpponentCount < kMaxOpponents) ++race.OpponentCount;
  if (race.RoadLength < kMaxRoadLength) race.RoadLength += kRoadLengthStep;
  race.BonusBase += kBonusStep;
  // Levels 2 and 3 take the minimum from 5 to 3, so it needs no floor yet. It reaches its floor at
  // level 5, and the maximum does at level 10.
  if (race.Level <= kEarlyLevels) {
    --race.CurveRunMin;
  } else {
    if (race.CurveRunMin > kCurveRunMinFloor) --race.CurveRunMin;
    if (race.CurveRunMax > kCurveRunMaxFloor) --race.CurveRunMax;
  }
  if (race.CoinLimit < kMaxCoinLimit) ++race.CoinLimit;
  if (race.HazardLimit < kMaxHazardLimit) ++race.HazardLimit;
  // From 1:00, level 2 adds 6 seconds and later levels add 5. Level 13 reaches 61 and becomes
  // 2:00, level 25 stands at 2:60, and level 26 gives 3:00.
  race.TimeLimitSeconds +=
      race.Level < kTimeStepLevels ? kEarlySecondsBase - kEarlySecondsPerLevel * race.Level : kLaterSeconds;
  // The seconds that overflow the minute are dropped, and exactly 60 stays: the clock counts 2:60
  // down like 3:00.
  if (race.TimeLimitSeconds > kSecondsPerMinute) {
    race.TimeLimitSeconds = 0;
    ++race.TimeLimitMinutes;
  }
}

TClockTick TickRaceClock(TRace& race) {
  if (race.TimeTrial) {
    // Counting up, and standing at its last reading.
    if (race.ClockHundredths < kLastHundredth) {
      ++race.ClockHundredths;
    } else if (race.ClockSeconds < kLastSecond) {
      race.ClockHundredths = 0;
      ++race.ClockSeconds;
    } else if (race.ClockMinutes < kTrialClockLastMinute) {
      race.ClockHundredths = race.ClockSeconds = 0;
      ++race.ClockMinutes;
    }
    return TClockTick::Running;
  }
  if (race.ClockHundredths > 0) {
    --race.ClockHundredths;
    return TClockTick::Running;
  }
  TClockTick tick = TClockTick::Running;
  if (race.ClockSeconds == 0) {
    // TimeUp comes one tick after the clock reaches zero: a full minute runs out in 6000 ticks and
    // the 6001st reports it.
    if (race.ClockMinutes == 0) return TClockTick::TimeUp;
    --race.ClockMinutes;
    race.ClockSeconds = kLastSecond;
  } else {
    // Tested before the second is taken off, so the sound plays at 0:10:00, 0:09:00 and so on down
    // to 0:01:00.
    if (race.ClockSeconds <= kWarningSeconds && race.ClockMinutes == 0) {
      race.PlaySound("time");
      tick = TClockTick::Warning;
    }
    --race.ClockSeconds;
  }
  race.ClockHundredths = kLastHundredth;
  return tick;
}

int32_t BonusForPlace(int32_t bonus, int32_t place) {
  // The test also keeps place 0 from dividing by zero. A bonus of 500 gives 166 for third place.
  return place >= 1 ? bonus / place : bonus;
}

}  // namespace game
