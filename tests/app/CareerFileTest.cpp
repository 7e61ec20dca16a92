// The career file: what it reads back, and the damaged files it refuses whole.

#include "app/CareerFile.h"
#include "race/Race.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Pins down the career text format by pushing one sample career through formatting, parsing and a
// race. The tests share this sample and compare whole records with it, so a field lost on the way
// shows up as inequality. The damage cases look for its values as written text, such as "level =
// 8", so changing a number here means changing those strings too.
app::TCareerData LevelEight() {
  app::TCareerData data;
  data.PlayerName = "Alex Smith";
  data.Truck = 3;
  data.Level = 8;
  data.Lives = 2;
  data.Score = 14000;
  data.OpponentCount = 9;
  data.RoadLength = 230;
  data.BonusBase = 4000;
  data.CurveRunMin = 1;
  data.CurveRunMax = 5;
  data.CoinLimit = 207;
  data.HazardLimit = 407;
  data.TimeLimitMinutes = 2;
  // The highest value the tests see accepted: 60 reads back, while 61 is refused.
  data.TimeLimitSeconds = 60;
  data.TruckPattern = 2;
  return data;
}

TEST(CareerFile, ReadsWhatItWrites) {
  const std::string text = app::FormatCareer(LevelEight());
  app::TCareerData read;
  ASSERT_TRUE(app::ParseCareer(text, read)) << text;
  EXPECT_EQ(read, LevelEight());
  // Order, spaces, comments and CR LF endings do not matter.
  app::TCareerData shuffled;
  // Cuts the text to begin at its truck line; the player line then goes in last, spaced
  // differently.
  std::string edited = "# by hand\r\n" + text.substr(text.find("truck ="));
  edited += "  player=Alex Smith  \r\n";
  ASSERT_TRUE(app::ParseCareer(edited, shuffled));
  EXPECT_EQ(shuffled, LevelEight());
}

TEST(CareerFile, ADamagedFileIsRefusedWhole) {
  const std::string good = app::FormatCareer(LevelEight());
  // The text sought must be present: otherwise find gives npos and replace throws
  // std::out_of_range.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string cases[] = {
      "",
      good.substr(0, good.size() / 2),               // cut short
      replaced("level = 8", "level = 0"),            // out of range
      replaced("level = 8", "level = 8x"),           // does not read
      replaced("level = 8", "level = 99999999999"),  // overflows
      replaced("lives = 2", "lives = -1"),
      replaced("score = 14000", "score ="),
      replaced("time_seconds = 60", "time_seconds = 61"),
      replaced("curve_run_min = 1", "curve_run_min = 6"),  // above the longest run
      replaced("player = Alex Smith", "player = Al\x01x"),
      replaced("truck_pattern = 2", "truck_pattern = 2\nturbo = 1"),  // a newer game's value
      replaced("level = 8", "level 8"),
  };
  for (const std::string& text : cases) {
    // A fresh record for each text, so no case inherits values from the one before.
    app::TCareerData data;
    EXPECT_FALSE(app::ParseCareer(text, data)) << text;
  }
}

TEST(CareerFile, TheRaceGetsBackItsCareerValues) {
  game::TRace race;
  app::ApplyCareer(LevelEight(), race);
  EXPECT_EQ(race.Level, 8);
  EXPECT_EQ(race.Lives, 2);
  EXPECT_EQ(race.Score, 14000);
  EXPECT_EQ(race.TimeLimitSeconds, 60);
  // Name and truck are passed in separately, so the 3 must match the sample's Truck.
  EXPECT_EQ(app::CareerOf(race, "Alex Smith", 3), LevelEight());
}

}  // namespace
