#pragma once
// The two fixed catalogues (twelve tracks, five trucks), the unlock progression that makes more of
// them available as the career score grows, and the best-time record of a track. Filled in code at
// start-up; the progress file stores availability, the unlock values and the best times.

#include <array>
#include <cstdint>
#include <string>

namespace game {

struct TTrack {
  std::string Name;       // "Track 1" ... "Track 12"
  std::string ImageName;  // picture in the menu image list
  bool Available = false;
  int32_t BestHundredths = 0;
  int32_t BestSeconds = 0;
  int32_t BestMinutes = 0;  // above kNoBestTimeMinutes - 1: no best time yet
  std::string LengthText;   // display only
  int32_t Laps = 0;         // display only
  int32_t Opponents = 0;    // display only
};

struct TCarType {
  std::string Name;
  std::string ImageName;  // picture of the truck choice screen (menu image list)
  bool Available = false;
  double MaxSpeed = 0;      // pixels per frame
  double Acceleration = 0;  // speed gained per frame on the throttle
  double Steering = 0;      // degrees the body turns per frame
  double Grip = 0;          // 0..1: share of Steering by which the travel direction follows the body
};

// A time as the race clock shows it. Seconds may read 60 (a time limit of 2:60 counts like 3:00).
struct TRaceTime {
  int32_t Minutes = 0;
  int32_t Seconds = 0;
  int32_t Hundredths = 0;
};

constexpr int32_t kHundredthsPerSecond = 100;
constexpr int32_t kSecondsPerMinute = 60;
int64_t ToHundredths(const TRaceTime& t);
// Negative totals give 0:00:00.
TRaceTime FromHundredths(int64_t hundredths);

// True when stored is smaller than or equal to candidate (minutes, then seconds, then hundredths):
// the candidate is then no better and the stored best stays.
bool TimeNotBetter(const TRaceTime& stored, const TRaceTime& candidate);

class TCatalogues {
 public:
  static constexpr int32_t kTrackSlots = 25;  // the progress file keeps best times for all of them
  static constexpr int32_t kFilledTracks = 12;
  static constexpr int32_t kCarTypeCount = 5;
  static constexpr int32_t kUnlockStages = 9;
  static constexpr int32_t kNoBestTimeMinutes = 1000;  // any real time is better
  static constexpr int32_t kStartTracksAvailable = 3;
  static constexpr int32_t kStartTrucksAvailable = 5;
  static constexpr int32_t kStartUnlockThreshold = 300;

  std::array<TTrack, kTrackSlots> Tracks{};
  int32_t LastTrackIndex = kFilledTracks - 1;
  int32_t TrackIndex = 0;  // no screen chooses a track: it stays 0
  std::array<TCarType, kCarTypeCount> CarTypes{};
  int32_t LastCarIndex = kCarTypeCount - 1;
  int32_t CarIndex = 0;

  // Progress values (stored in the progress file).
  int32_t TracksAvailable = kStartTracksAvailable;
  int32_t TrucksAvailable = kStartTrucksAvailable;
  int32_t UnlockThreshold = kStartUnlockThreshold;
  int32_t UnlockStage = 0;
  std::array<int32_t, kUnlockStages> UnlockSteps{};

  void InitTrackCatalogue();
  void InitTruckCatalogue();
  // The start-up progress values: threshold 300, stage 0, the nine steps, 3 tracks and 5 trucks.
  void ResetProgress();
  // Marks the first TrucksAvailable trucks and the first TracksAvailable tracks available (after the
  // progress file is read); the others keep what they have.
  void ApplyAvailability();

  // The unlock check of the results screen: applies one stage when the threshold lies strictly
  // above the old score and strictly below the old score plus the gain. Returns whether it did.
  bool CheckUnlock(int32_t scoreAtResults, int32_t gain);
  // Applies the current stage and raises the threshold. A stage never lowers TracksAvailable or
  // TrucksAvailable below what is already available.
  void ApplyUnlock();

  // Replaces the track's best time when the new time is better. Slots outside the table are ignored.
  void UpdateBestTime(int32_t trackIndex, const TRaceTime& time);
  TRaceTime BestTime(int32_t trackIndex) const;
};

// The picture of a truck type in the race image list ("car1", "car4", "car5", "car2", "car3"), and
// in the menu image list ("car1" ... "car5"). Out-of-range types get the first truck's picture.
const char* RaceCarPicture(int32_t carType);
const char* MenuCarPicture(int32_t carType);

}  // namespace game
