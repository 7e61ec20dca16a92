// The main form's side of the settings and progress files.

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "app/Form1.h"
#include "app/SettingsFiles.h"
#include "platform/FileIo.h"

namespace app {

void TForm1::ReadSettings() {
  std::string text;
  if (!platform::ReadWholeFile(kSettingsFile, text)) return;
  TSettingsData data;
  data.FullScreenMode = FullScreenMode;
  data.MusicEnabled = MusicEnabled;
  data.SoundLevel = SoundLevel;
  data.AddText = AddText;
  data.PlayerName = PlayerName;
  data.HighScores = HighScores;
  data.Profiles = Profiles;
  ParseSettings(text, data);
  FullScreenMode = data.FullScreenMode;
  MusicEnabled = data.MusicEnabled;
  SoundLevel = data.SoundLevel;
  AddText = data.AddText;
  PlayerName = data.PlayerName;
  HighScores = data.HighScores;
  Profiles = data.Profiles;
  if (FullScreenMode) {
    AppliedFullScreen = true;
    OmegaScreen1->ToggleFullScreen();
  }
}

void TForm1::WriteSettings() {
  TSettingsData data;
  data.FullScreenMode = FullScreenMode;
  data.MusicEnabled = MusicEnabled;
  data.SoundLevel = SoundLevel;
  data.AddText = AddText;
  data.PlayerName = PlayerName;
  data.HighScores = HighScores;
  data.Profiles = Profiles;
  const std::string text = FormatSettings(data);
  // Writing pads and strips these two in place.
  AddText = data.AddText;
  PlayerName = data.PlayerName;
  std::string error;
  if (!platform::WriteFileAtomically(kSettingsFile, text, error)) {
    engine::ShowMessage(std::string("Could not save the settings in ") + kSettingsFile + ": " + error, "Error",
                        platform::MessageBoxKind::Error);
  }
}

namespace {

TProgressData ProgressOf(const game::TRace& race) {
  const game::TCatalogues& c = race.Catalogues;
  TProgressData data;
  data.Score = race.Score;
  data.TracksAvailable = c.TracksAvailable;
  data.TrucksAvailable = c.TrucksAvailable;
  data.UnlockThreshold = c.UnlockThreshold;
  data.UnlockStage = c.UnlockStage;
  for (int i = 0; i < TProgressData::kTrackSlots && i < game::TCatalogues::kTrackSlots; ++i) {
    data.BestTimes[i] = {c.Tracks[i].BestHundredths, c.Tracks[i].BestSeconds, c.Tracks[i].BestMinutes};
  }
  return data;
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void TForm1::ReadProgress() {
  std::string text;
  if (!platform::ReadWholeFile(kProgressFile, text)) return;
  TProgressData data = ProgressOf(Race);
  ParseProgress(text, data);
  game::TCatalogues& c = Race.Catalogues;
  Race.Score = ClampToInt32(data.Score);
  c.TracksAvailable = data.TracksAvailable;
  c.TrucksAvailable = data.TrucksAvailable;
  c.UnlockThreshold = data.UnlockThreshold;
  c.UnlockStage = data.UnlockStage;
  for (int i = 0; i < TProgressData::kTrackSlots && i < game::TCatalogues::kTrackSlots; ++i) {
    c.Tracks[i].BestHundredths = data.BestTimes[i].Hundredths;
    c.Tracks[i].BestSeconds = data.BestTimes[i].Seconds;
    c.Tracks[i].BestMinutes = data.BestTimes[i].Minutes;
  }
}

void TForm1::WriteProgress() {
  std::string error;
  if (!platform::WriteFileAtomically(kProgressFile, FormatProgress(ProgressOf(Race)), error)) {
    engine::ShowMessage(std::string("Could not save the progress in ") + kProgressFile + ": " + error, "Error",
                        platform::MessageBoxKind::Error);
  }
}

}  // namespace app
