#pragma once
// The career around the races: a new career's values, the difficulty raised from race to race, the
// race clock's tick and the race bonus by finishing place. Plain functions on the race context so
// that the form's screens stay thin and the rules can be tested without a form.

#include <cstdint>

namespace game {

class TRace;

// A new career: level 1, three lives, score 0, the easiest road and field, one minute on the clock,
// and a random tile for the player's truck. The unlock progression keeps its state.
void NewCareer(TRace& race);

// A time trial on a level's road: that level's road length, curves and bonuses as a career meets
// them there, no opponents, the clock from 0:00:00, the first truck paint, and no earlier finish
// left over. Draws nothing at random.
void NewTimeTrial(TRace& race, int32_t level);
// The seed (the random generator's state) of a level's trial road on a day given as yyyymmdd: every
// player who races that level on that day meets the same road.
uint64_t TimeTrialSeed(int32_t level, int32_t day);
// A trial's clock stops at 59:59:99.
constexpr int32_t kTrialClockLastMinute = 59;

// Raises the career's difficulty for the next race; race.Level must already be the new level.
void RaiseDifficulty(TRace& race);

enum class TClockTick : uint8_t {
  Running,  // one hundredth less
  Warning,  // a second of the last ten passed: the "time" warning sounded
  TimeUp,   // the clock stood at 0:00:00; it is left there
};

// One 10 ms tick of the race clock (counting down). Plays "time" once per second over the last
// ten seconds of the last minute.
TClockTick TickRaceClock(TRace& race);

// The race bonus for a finishing place: the whole bonus for the winner, half for the second, a
// third for the third, and so on (integer division). A place below 1 counts as the first.
int32_t BonusForPlace(int32_t bonus, int32_t place);

}  // namespace game
