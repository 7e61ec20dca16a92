// The main form's side of the settings and progress files.

#include <algorithm>
#include <limits>

#include "app/Form1.h"
#include "app/SettingsFiles.h"
#include "platform/FileIo.h"

namespace app {

namespace {

// What the settings file holds, as the form has it now.
TSettingsData SettingsOf(const TForm1& form) {
  TSettingsData data;
  data.FullScreenMode = form.FullScreenMode;
  data.MusicEnabled = form.MusicEnabled;
  data.SoundLevel = form.SoundLevel;
  data.AddText = form.AddText;
  data.PlayerName = form.PlayerName;
  data.HighScores = form.HighScores;
  data.Profiles = form.Profiles;
  return data;
}

TProgressData ProgressOf(const game::TRace& race) {
  const game::TCatalogues& c = race.Catalogues;
  TProgressData data;
  data.Score = race.Score;
  data.TracksAvailable = c.TracksAvailable;
  data.TrucksAvailable = c.TrucksAvailable;
  data.UnlockThreshold = c.UnlockThreshold;
  data.UnlockStage = c.UnlockStage;
  for (int i = 0; i < TProgressData::kTrackSlots; ++i) {
    data.BestTimes[i] = {c.Tracks[i].BestHundredths, c.Tracks[i].BestSeconds, c.Tracks[i].BestMinutes};
  }
  return data;
}

}  // namespace

void TForm1::ReadSettings() {
  std::string text;
  if (!platform::ReadWholeFile(kSettingsFile, text)) return;
  TSettingsData data = SettingsOf(*this);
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
  TSettingsData data = SettingsOf(*this);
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

void TForm1::ReadProgress() {
  std::string text;
  if (!platform::ReadWholeFile(kProgressFile, text)) return;
  game::TCatalogues& c = Race->Catalogues;
  TProgressData data = ProgressOf(*Race);
  ParseProgress(text, data);
  // A score beyond what the race keeps is taken as damage: the stored score is ignored.
  if (data.Score >= 0 && data.Score <= std::numeric_limits<int32_t>::max()) Race->Score = static_cast<int32_t>(data.Score);
  c.TracksAvailable = std::clamp(data.TracksAvailable, 0, game::TCatalogues::kTrackSlots);
  c.TrucksAvailable = std::clamp(data.TrucksAvailable, 0, game::TCatalogues::kCarTypeCount);
  c.UnlockThreshold = data.UnlockThreshold;
  c.UnlockStage = data.UnlockStage;
  for (int i = 0; i < TProgressData::kTrackSlots; ++i) {
    c.Tracks[i].BestHundredths = data.BestTimes[i].Hundredths;
    c.Tracks[i].BestSeconds = data.BestTimes[i].Seconds;
    c.Tracks[i].BestMinutes = data.BestTimes[i].Minutes;
  }
}

void TForm1::WriteProgress() {
  std::string error;
  if (!platform::WriteFileAtomically(kProgressFile, FormatProgress(ProgressOf(*Race)), error)) {
    engine::ShowMessage(std::string("Could not save the progress in ") + kProgressFile + ": " + error, "Error",
                        platform::MessageBoxKind::Error);
  }
}

}  // namespace app
