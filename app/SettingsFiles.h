#pragma once
// "Config.cfg" (settings, current player, profiles, high scores) and "Configdat.cfg" (progress):
// one value per line, each line scrambled with the text codec, lines ending in CR LF.
//
// Reading never fails as a whole: a line that does not decode or convert keeps that value's start
// value, a file that ends early keeps the start values of the missing lines, and a profile count
// outside 0..10 is clamped to what the file holds. The parsers say whether the file was whole, so
// that a damaged one can be kept rather than written over.

#include "app/HighScoreTable.h"
#include "app/PlayerProfiles.h"

#include <array>
#include <cstdint>
#include <string>

namespace app {

constexpr char kSettingsFile[] = "Config.cfg";
constexpr char kProgressFile[] = "Configdat.cfg";

struct TSettingsData {
  bool FullScreenMode = false;
  bool MusicEnabled = true;
  int32_t SoundLevel = 0;
  std::string AddText;
  std::string PlayerName;
  THighScoreTable HighScores;
  TPlayerTable Profiles;
};

// Best time of one track slot.
struct TBestTime {
  int32_t Hundredths = 0;
  int32_t Seconds = 0;
  int32_t Minutes = 0;
};

struct TProgressData {
  static constexpr int kTrackSlots = 25;
  int64_t Score = 0;
  int32_t TracksAvailable = 3;
  int32_t TrucksAvailable = 5;
  int32_t UnlockThreshold = 300;
  int32_t UnlockStage = 0;
  std::array<TBestTime, kTrackSlots> BestTimes{};
};

// The file's text. Like the old writer, AddText and PlayerName lose their trailing "%" characters
// in memory as well, because they are padded in place and stripped again.
std::string FormatSettings(TSettingsData& data);
// Reads the text into data, whose values are the start values. The full-screen line reads as True
// unless it is exactly "false"; the music line only ever switches music off. False when the text is
// not what the writer writes: a line missing, holding characters the codec never writes, a flag or
// number that does not read, a value out of its range, or more lines after the last.
bool ParseSettings(const std::string& text, TSettingsData& data);

std::string FormatProgress(const TProgressData& data);
// As ParseSettings, for the progress file.
bool ParseProgress(const std::string& text, TProgressData& data);

}  // namespace app
