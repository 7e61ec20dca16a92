// The main form's side of the settings and progress files.

#include <algorithm>
#include <limits>

#include "app/Form1.h"
#include "app/SettingsFiles.h"
#include "platform/Codepage.h"
#include "platform/FileIo.h"
#include "platform/GameFolders.h"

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

// A settings file in the player's folder.
std::string UserFile(const TFormOptions& options, const char* name) {
  return options.userFolder.empty() ? name : (options.userFolder / name).string();
}

// Writes one of the player's files, making their folder (private) on the first save.
void SaveUserFile(const TFormOptions& options, const char* name, const std::string& text, const char* what) {
  const std::string path = UserFile(options, name);
  std::string error;
  if ((options.userFolder.empty() || platform::MakePrivateFolder(options.userFolder, error)) &&
      platform::WriteFileAtomically(path, text, error)) {
    return;
  }
  // Message boxes take the game's code page; the path is UTF-8.
  engine::ShowMessage(
      std::string("Could not save the ") + what + " in " + platform::Utf8ToCp1251(path) + ": " + error,
      "Error", platform::MessageBoxKind::Error);
}

}  // namespace

void TForm1::ReadSettings() {
  std::string text;
  if (!platform::ReadWholeFile(UserFile(options_, kSettingsFile), text)) return;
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
  SaveUserFile(options_, kSettingsFile, text, "settings");
}

void TForm1::ReadProgress() {
  std::string text;
  if (!platform::ReadWholeFile(UserFile(options_, kProgressFile), text)) return;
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
  SaveUserFile(options_, kProgressFile, FormatProgress(ProgressOf(*Race)), "progress");
}

}  // namespace app
