#include "race/Catalogues.h"
#include "race/Race.h"

#include <gtest/gtest.h>

namespace {

using game::TCatalogues;
using game::TimeNotBetter;
using game::TRaceTime;

TCatalogues FreshCatalogues() {
  TCatalogues c;
  c.InitTrackCatalogue();
  c.InitTruckCatalogue();
  c.ResetProgress();
  c.ApplyAvailability();
  return c;
}

TEST(CataloguesTest, StartUpContents) {
  const TCatalogues c = FreshCatalogues();
  EXPECT_EQ(c.Tracks[0].Name, "Track 1");
  EXPECT_EQ(c.Tracks[0].ImageName, "tr_track3");
  EXPECT_EQ(c.Tracks[11].ImageName, "tr_track9");
  EXPECT_EQ(c.Tracks[11].Laps, 8);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(c.Tracks[i].BestMinutes, TCatalogues::kNoBestTimeMinutes) << i;
  for (int i = 12; i < 25; ++i) EXPECT_TRUE(c.Tracks[i].Name.empty()) << "slot " << i << " stays empty";
  EXPECT_EQ(c.CarTypes[4].Name, "Beast");
  EXPECT_DOUBLE_EQ(c.CarTypes[3].Steering, 0.65);
  EXPECT_STREQ(game::RaceCarPicture(1), "car4");
  EXPECT_STREQ(game::MenuCarPicture(1), "car2");
  EXPECT_STREQ(game::RaceCarPicture(99), "car1");
  // Start-up defaults: three tracks and all five trucks.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(c.Tracks[i].Available, i < 3) << i;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(c.CarTypes[i].Available) << i;
}

// Crosses every threshold in turn with a score gain that passes it by one point.
TEST(CataloguesTest, ThresholdsRiseThroughTheStagesThenRepeatTheLast) {
  TCatalogues c = FreshCatalogues();
  const int32_t expected[] = {300, 700, 1200, 2200, 2700, 4700, 6700, 9200, 13200, 17700, 22200};
  for (size_t i = 0; i + 1 < std::size(expected); ++i) {
    ASSERT_EQ(c.UnlockThreshold, expected[i]) << "before crossing " << i;
    const int32_t oldScore = expected[i] - 1;
    EXPECT_TRUE(c.CheckUnlock(oldScore, 2));
    EXPECT_EQ(c.UnlockThreshold, expected[i + 1]);
  }
  EXPECT_EQ(c.UnlockStage, 8);
  EXPECT_EQ(c.TracksAvailable, 12);
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(c.Tracks[i].Available) << i;
}

TEST(CataloguesTest, ScoreLandingExactlyOnTheThresholdUnlocksNothing) {
  TCatalogues c = FreshCatalogues();
  EXPECT_FALSE(c.CheckUnlock(200, 100));  // 200 + 100 = 300: not beyond
  EXPECT_EQ(c.UnlockThreshold, 300);
  EXPECT_FALSE(c.Tracks[3].Available);
  // The next race starts at the threshold, so that stage cannot unlock any more.
  EXPECT_FALSE(c.CheckUnlock(300, 500));
  EXPECT_EQ(c.UnlockStage, 0);
  EXPECT_FALSE(c.CheckUnlock(0, 0));
}

TEST(CataloguesTest, RepeatedChecksApplyEveryStageTheGainSpans) {
  // The results screen runs the check every frame with the counted bonus as the gain.
  TCatalogues c = FreshCatalogues();
  int applied = 0;
  for (int frame = 0; frame < 10; ++frame) applied += c.CheckUnlock(250, 1000) ? 1 : 0;
  EXPECT_EQ(applied, 3);  // 300, 700 and 1200 lie between 250 and 1250
  EXPECT_EQ(c.UnlockThreshold, 2200);
  EXPECT_EQ(c.UnlockStage, 3);
}

TEST(CataloguesTest, AvailabilityFollowsTheStoredCounts) {
  game::TRace race;  // as at start-up, before the progress file is read
  for (const auto& t : race.Catalogues.CarTypes) EXPECT_FALSE(t.Available);
  race.Catalogues.TrucksAvailable = 3;  // read from an older progress file
  race.Catalogues.TracksAvailable = 7;
  race.Catalogues.ApplyAvailability();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(race.Catalogues.CarTypes[i].Available, i < 3) << i;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(race.Catalogues.Tracks[i].Available, i < 7) << i;
  race.Catalogues.TrucksAvailable = 99;  // a damaged file marks what exists
  race.Catalogues.ApplyAvailability();
  EXPECT_TRUE(race.Catalogues.CarTypes[4].Available);
}

TEST(CataloguesTest, ResultsScreenCountsTheRaceBonusAsTheGain) {
  game::TRace race;  // a new career: threshold 300, stage 0
  race.ScoreAtResults = 250;
  race.Score = 250;
  EXPECT_FALSE(race.RunUnlockCheck());  // nothing counted yet
  race.Score = 300;
  EXPECT_FALSE(race.RunUnlockCheck());  // exactly on the threshold
  race.Score = 301;
  EXPECT_TRUE(race.RunUnlockCheck());
  EXPECT_TRUE(race.Catalogues.Tracks[3].Available);
  EXPECT_EQ(race.Catalogues.UnlockThreshold, 700);
  EXPECT_FALSE(race.RunUnlockCheck());  // later frames of the same screen: 700 is not reached
}

TEST(CataloguesTest, StagesNeverLowerAvailability) {
  struct Case {
    int32_t trucksBefore;
    int32_t tracksBefore;
    int32_t stage;
    int32_t trucksAfter;
    int32_t tracksAfter;
  } cases[] = {
      {5, 3, 1, 5, 3},  // the start-up default keeps all five trucks
      {2, 3, 1, 3, 3},  // an older progress file gains the third truck
      {3, 9, 2, 3, 9},  // tracks beyond the stage's count stay
      {3, 3, 0, 3, 5}, {4, 12, 5, 5, 12},
  };
  for (const Case& k : cases) {
    TCatalogues c = FreshCatalogues();
    c.TrucksAvailable = k.trucksBefore;
    c.TracksAvailable = k.tracksBefore;
    c.UnlockStage = k.stage;
    c.ApplyUnlock();
    EXPECT_EQ(c.TrucksAvailable, k.trucksAfter) << "stage " << k.stage;
    EXPECT_EQ(c.TracksAvailable, k.tracksAfter) << "stage " << k.stage;
  }
}

TEST(CataloguesTest, EachStageMarksItsTracksAndTrucks) {
  TCatalogues c;
  c.InitTrackCatalogue();
  c.InitTruckCatalogue();
  c.ResetProgress();
  c.TracksAvailable = 0;
  c.TrucksAvailable = 0;
  c.UnlockStage = 1;
  c.ApplyUnlock();
  EXPECT_TRUE(c.CarTypes[2].Available);
  EXPECT_FALSE(c.CarTypes[3].Available);
  c.ApplyUnlock();  // stage 2: tracks 6 and 7
  EXPECT_TRUE(c.Tracks[5].Available);
  EXPECT_TRUE(c.Tracks[6].Available);
  EXPECT_FALSE(c.Tracks[7].Available);
  // A damaged stage value is taken as the last stage, not read past the table.
  c.UnlockStage = 42;
  const int32_t before = c.UnlockThreshold;
  c.ApplyUnlock();
  EXPECT_EQ(c.UnlockThreshold, before + 4500);
  EXPECT_TRUE(c.Tracks[11].Available);
}

TEST(CataloguesTest, BestTimeKeepsTheSmallerTime) {
  struct Case {
    TRaceTime stored;
    TRaceTime candidate;
    bool notBetter;
  } cases[] = {
      {{1, 10, 50}, {1, 10, 50}, true},  // equal: the stored time stays
      {{1, 10, 50}, {1, 10, 49}, false}, {{1, 10, 50}, {1, 9, 99}, false},   {{1, 10, 50}, {2, 0, 0}, true},
      {{0, 59, 99}, {1, 0, 0}, true},    {{1000, 0, 0}, {9, 59, 99}, false},  // no best time yet
  };
  for (const Case& k : cases) {
    EXPECT_EQ(TimeNotBetter(k.stored, k.candidate), k.notBetter)
        << k.stored.Minutes << ":" << k.stored.Seconds << ":" << k.stored.Hundredths << " vs "
        << k.candidate.Minutes << ":" << k.candidate.Seconds << ":" << k.candidate.Hundredths;
  }

  TCatalogues c = FreshCatalogues();
  c.UpdateBestTime(0, {0, 52, 10});
  c.UpdateBestTime(0, {0, 55, 0});
  EXPECT_EQ(c.BestTime(0).Seconds, 52);
  c.UpdateBestTime(0, {0, 51, 99});
  EXPECT_EQ(c.BestTime(0).Seconds, 51);
  EXPECT_EQ(c.BestTime(0).Hundredths, 99);
  c.UpdateBestTime(25, {0, 1, 0});  // no such slot: ignored
  c.UpdateBestTime(-1, {0, 1, 0});
  EXPECT_EQ(c.BestTime(1).Minutes, TCatalogues::kNoBestTimeMinutes);
}

}  // namespace
