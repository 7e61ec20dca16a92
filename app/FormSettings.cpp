// The main form's side of the settings and progress files.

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

}  // namespace app
