/*
 * Copies fixed track and truck tables into the catalogue, then opens entries as the score crosses
 * a rising threshold, and keeps the best time of each track. The Init methods clear every
 * availability flag they cover, so ApplyAvailability has to run after them. ResetProgress must
 * come before the first unlock unless the steps are loaded some other way, because UnlockSteps
 * starts as zeros and the threshold would not rise.
 */
#include "race/Catalogues.h"

#include <algorithm>

namespace game {

namespace {

// The text pointers are assigned to std::string, so every row must be filled: a row left out of
// the table would still compile but hold null pointers.
struct TrackRow {
  const char* name;
  const char* image;
  const char* length;
  int32_t laps;
  int32_t opponents;
};

// Slot order is display order; the picture names are deliberately not in that order.
constexpr TrackRow kTrackRows[TCatalogues::kFilledTracks] = {
    {"Track 1", "tr_track3", "540.4", 5, 4},   {"Track 2", "tr_track12", "662.7", 6, 4},
    {"Track 3", "tr_track4", "470.3", 5, 5},   {"Track 4", "tr_track1", "710.4", 5, 5},
    {"Track 5", "tr_track11", "785.1", 6, 6},  {"Track 6", "tr_track7", "992.4", 5, 6},
    {"Track 7", "tr_track6", "692.4", 6, 7},   {"Track 8", "tr_track5", "643.2", 5, 7},
    {"Track 9", "tr_track8", "812.8", 6, 7},   {"Track 10", "tr_track2", "910.4", 7, 7},
    {"Track 11", "tr_track10", "952.7", 8, 7}, {"Track 12", "tr_track9", "856.2", 8, 7},
};

struct CarRow {
  const char* name;
  const char* image;
  double maxSpeed;
  double acceleration;
  double steering;
  double grip;
  const char* racePicture;
  const char* menuPicture;
};

// The row index is the truck type. The race and menu pictures are numbered differently: type 1 is
// "car4" in the race and "car2" in the menu.
constexpr CarRow kCarRows[TCatalogues::kCarTypeCount] = {
    {"Speeder", "c_car1", 9.0, 0.05, 0.5, 0.85, "car1", "car1"},
    {"Turbo", "c_car2", 8.5, 0.07, 0.38, 0.9, "car4", "car2"},
    {"Volcano", "c_car3", 9.5, 0.045, 0.42, 0.82, "car5", "car3"},
    {"Viper", "c_car4", 9.3, 0.04, 0.65, 0.8, "car2", "car4"},
    {"Beast", "c_car5", 10.0, 0.06, 0.45, 0.84, "car3", "car5"},
};

// Added to the threshold as each stage is applied: from 300 it goes to 700, 1200, 2200, 2700 and
// so on, up to 17700 after the ninth stage.
constexpr std::array<int32_t, TCatalogues::kUnlockStages> kUnlockSteps = {400,  500,  1000, 500, 2000,
                                                                          2000, 2500, 4000, 4500};

// What each stage makes available: track slots (or -1), a truck index (or -1), and the count it sets.
struct UnlockRow {
  int32_t firstTrack;
  int32_t lastTrack;
  int32_t truck;
  int32_t tracksAvailable;  // 0: unchanged
  int32_t trucksAvailable;  // 0: unchanged
};

// Slots count from 0, and each count is the last opened index plus one: slots 3 and 4 go with 5
// tracks. ApplyAvailability relies on this to rebuild the same set from the counts alone.
constexpr UnlockRow kUnlockRows[TCatalogues::kUnlockStages] = {
    {3, 4, -1, 5, 0},  {-1, -1, 2, 0, 3}, {5, 6, -1, 7, 0},    {-1, -1, 3, 0, 4},   {7, 8, -1, 9, 0},
    {-1, -1, 4, 0, 5}, {9, 9, -1, 10, 0}, {10, 10, -1, 11, 0}, {11, 11, -1, 12, 0},
};

constexpr int32_t kLastUnlockStage = TCatalogues::kUnlockStages - 1;

}  // namespace

int64_t ToHundredths(const TRaceTime& t) {
  // Widened before multiplying so that large minute values do not overflow. A reading of 2:60:00
  // gives 18000, the same as 3:00:00.
  return (static_cast<int64_t>(t.Minutes) * kSecondsPerMinute + t.Seconds) * kHundredthsPerSecond +
         t.Hundredths;
}

TRaceTime FromHundredths(int64_t hundredths) {
  if (hundredths < 0) hundredths = 0;
  TRaceTime t;
  t.Hundredths = static_cast<int32_t>(hundredths % kHundredthsPerSecond);
  const int64_t seconds = hundredths / kHundredthsPerSecond;
  t.Seconds = static_cast<int32_t>(seconds % kSecondsPerMinute);
  t.Minutes = static_cast<int32_t>(std::min<int64_t>(seconds / kSecondsPerMinute, INT32_MAX));
  return t;
}

bool TimeNotBetter(const TRaceTime& stored, const TRaceTime& candidate) {
  // The fields are compared as they stand, so seconds and hundredths must be within their normal
  // ranges for the order to match the total times.
  if (stored.Minutes != candidate.Minutes) return stored.Minutes < candidate.Minutes;
  if (stored.Seconds != candidate.Seconds) return stored.Seconds < candidate.Seconds;
  return stored.Hundredths <= candidate.Hundredths;
}

void TCatalogues::InitTrackCatalogue() {
  TrackIndex = 0;
  LastTrackIndex = kFilledTracks - 1;
  for (int32_t i = 0; i < kFilledTracks; ++i) {
    TTrack& t = Tracks[i];
    t.Available = false;
    t.BestHundredths = 0;
    t.BestSeconds = 0;
    // Stands for no best time, so the first time under 1000 minutes replaces it.
    t.BestMinutes = kNoBestTimeMinutes;
    t.Name = kTrackRows[i].name;
    t.ImageName = kTrackRows[i].image;
    t.LengthText = kTrackRows[i].length;
    t.Laps = kTrackRows[i].laps;
    t.Opponents = kTrackRows[i].opponents;
  }
}

void TCatalogues::InitTruckCatalogue() {
  CarIndex = 0;
  LastCarIndex = kCarTypeCount - 1;
  for (int32_t i = 0; i < kCarTypeCount; ++i) {
    TCarType& c = CarTypes[i];
    c.Available = false;
    c.Name = kCarRows[i].name;
    c.ImageName = kCarRows[i].image;
    c.MaxSpeed = kCarRows[i].maxSpeed;
    c.Acceleration = kCarRows[i].acceleration;
    c.Steering = kCarRows[i].steering;
    c.Grip = kCarRows[i].grip;
  }
}

void TCatalogues::ResetProgress() {
  UnlockThreshold = kStartUnlockThreshold;
  UnlockStage = 0;
  UnlockSteps = kUnlockSteps;
  TracksAvailable = kStartTracksAvailable;
  TrucksAvailable = kStartTrucksAvailable;
}

void TCatalogues::ApplyAvailability() {
  // The counts may come from the progress file, so they are clamped to keep the loops inside the
  // arrays.
  const int32_t trucks = std::clamp(TrucksAvailable, 0, kCarTypeCount);
  for (int32_t i = 0; i < trucks; ++i) CarTypes[i].Available = true;
  const int32_t tracks = std::clamp(TracksAvailable, 0, kTrackSlots);
  for (int32_t i = 0; i < tracks; ++i) Tracks[i].Available = true;
}

bool TCatalogues::CheckUnlock(int32_t scoreAtResults, int32_t gain) {
  if (scoreAtResults >= UnlockThreshold) return false;
  // Summed in 64 bits so that a large gain cannot overflow. With a threshold of 300 and a score of
  // 250, a gain of 50 unlocks nothing and 51 unlocks a stage.
  if (static_cast<int64_t>(scoreAtResults) + gain <= UnlockThreshold) return false;
  ApplyUnlock();
  return true;
}

void TCatalogues::ApplyUnlock() {
  // A stage read from a damaged progress file is taken as the nearest real one.
  const int32_t stage = std::clamp(UnlockStage, 0, kLastUnlockStage);
  const UnlockRow& row = kUnlockRows[stage];
  if (row.firstTrack >= 0) {
    for (int32_t slot = row.firstTrack; slot <= row.lastTrack; ++slot) Tracks[slot].Available = true;
  }
  if (row.truck >= 0) CarTypes[row.truck].Available = true;
  // A row's 0 loses to any positive count, which is how it means unchanged. With 5 trucks from the
  // start, the truck rows' 3, 4 and 5 leave that count alone.
  TracksAvailable = std::max(TracksAvailable, row.tracksAvailable);
  TrucksAvailable = std::max(TrucksAvailable, row.trucksAvailable);
  UnlockThreshold += UnlockSteps[stage];
  // The last stage is not passed: applying it again opens nothing new but still raises the
  // threshold by its step.
  if (stage < kLastUnlockStage) UnlockStage = stage + 1;
}

void TCatalogues::UpdateBestTime(int32_t trackIndex, const TRaceTime& time) {
  if (trackIndex < 0 || trackIndex >= kTrackSlots) return;
  if (TimeNotBetter(BestTime(trackIndex), time)) return;
  TTrack& t = Tracks[trackIndex];
  t.BestMinutes = time.Minutes;
  t.BestSeconds = time.Seconds;
  t.BestHundredths = time.Hundredths;
}

TRaceTime TCatalogues::BestTime(int32_t trackIndex) const {
  // The same value as an unset record, so a caller sees a bad index as a track with no best time.
  if (trackIndex < 0 || trackIndex >= kTrackSlots) return {kNoBestTimeMinutes, 0, 0};
  const TTrack& t = Tracks[trackIndex];
  return {t.BestMinutes, t.BestSeconds, t.BestHundredths};
}

const char* RaceCarPicture(int32_t carType) {
  // Checked before indexing the table. The returned pointer is to a string literal, so it stays
  // valid and must not be freed.
  if (carType < 0 || carType >= TCatalogues::kCarTypeCount) carType = 0;
  return kCarRows[carType].racePicture;
}

const char* MenuCarPicture(int32_t carType) {
  if (carType < 0 || carType >= TCatalogues::kCarTypeCount) carType = 0;
  return kCarRows[carType].menuPicture;
}

}  // namespace game
