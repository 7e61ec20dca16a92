// The main form's side of the settings and progress files.

#include "app/Form1.h"
#include "app/OptionsFile.h"
#include "app/SettingsFiles.h"
#include "platform/Codepage.h"
#include "platform/FileIo.h"
#include "platform/GameFolders.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace app {

namespace {

// Far larger than either file can be (a full settings file is about 2 kB), small enough that a
// damaged or planted giant costs nothing to refuse.
constexpr size_t kMaxPlayerFileBytes = 64 * 1024;
constexpr char kDamagedLines[] = "some of its lines are damaged";

// Reads a settings or progress file within the bound. False when there is nothing to read: the
// file is missing (reason empty), or it cannot be read (reason says why).
bool ReadPlayerFile(const std::string& file, std::string& text, std::string& reason) {
  const platform::ReadStatus status = platform::ReadFileBounded(file, kMaxPlayerFileBytes, text, &reason);
  if (status == platform::ReadStatus::Missing) reason.clear();
  return status == platform::ReadStatus::Read;
}

// A file the game could not read whole is never written over unseen: it is moved aside and the
// player is told once where it went. Returns true when it could not be moved and must be left
// alone for the rest of the run.
bool KeepDamagedFile(const std::string& file, const std::string& reason) {
  std::string error;
  const std::string kept = platform::KeepDamagedFile(file, error);
  // Message boxes take the game's code page; paths are UTF-8.
  const std::string what = platform::Utf8ToCp1251(file) + " could not be read (" + reason + ")";
  if (!kept.empty()) {
    engine::ShowMessage(what + ". It was kept as " + platform::Utf8ToCp1251(kept) +
                            "; the game goes on with what could be read.",
                        "Kartova", platform::MessageBoxKind::Error);
    return false;
  }
  engine::ShowMessage(what + " and could not be kept aside (" + error +
                          "). It is left as it is: this game saves nothing over it.",
                      "Kartova", platform::MessageBoxKind::Error);
  return true;
}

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

// Writes one of the player's files, making their folder (private) on the first save. False, with
// the reason, when it could not.
bool WriteUserFile(const TFormOptions& options, const char* name, const std::string& text,
                   std::string& error) {
  return (options.userFolder.empty() || platform::MakePrivateFolder(options.userFolder, error)) &&
         platform::WriteFileAtomically(UserFile(options, name), text, error);
}

void ReportUnsaved(const TFormOptions& options, const char* name, const char* what,
                   const std::string& error) {
  // Message boxes take the game's code page; the path is UTF-8.
  engine::ShowMessage(std::string("Could not save the ") + what + " in " +
                          platform::Utf8ToCp1251(UserFile(options, name)) + ": " + error,
                      "Error", platform::MessageBoxKind::Error);
}

// Writes one of the player's files and says so when it could not.
bool SaveUserFile(const TFormOptions& options, const char* name, const std::string& text, const char* what) {
  std::string error;
  if (WriteUserFile(options, name, text, error)) return true;
  ReportUnsaved(options, name, what, error);
  return false;
}

}  // namespace

void TForm1::ReadOptionsFile() {
  std::string text;
  std::string reason;
  // A missing or unreadable options file leaves the options as they start; nothing in it is worth
  // a message, and the next save writes it whole.
  if (!ReadPlayerFile(UserFile(options_, kOptionsFile), text, reason)) return;
  TOptionsData data;
  data.SmoothMotion = OmegaScreen1->SmoothMotion();
  ParseOptions(text, data);
  OmegaScreen1->SetSmoothMotion(data.SmoothMotion);
  otherOptionLines_ = std::move(data.OtherLines);
}

bool TForm1::WriteOptionsFile(std::string& error) {
  TOptionsData data;
  data.SmoothMotion = OmegaScreen1->SmoothMotion();
  data.OtherLines = otherOptionLines_;
  return WriteUserFile(options_, kOptionsFile, FormatOptions(data), error);
}

void TForm1::LockUserFolder() {
  // Without a folder of their own (tests, tools) the files live in the working directory, unlocked.
  if (options_.userFolder.empty()) return;
  const std::filesystem::path& folder = options_.userFolder;
  std::string error;
  if (!platform::MakePrivateFolder(folder, error)) return;  // the first save reports it
  switch (folderLock_.Take(folder, error)) {
    case platform::FolderLock::Status::Held:
      // Only now is nobody else saving here: what a save cut short left behind can go.
      platform::RemoveStaleTemporaryFiles(folder, {kSettingsFile, kProgressFile, kOptionsFile});
      break;
    case platform::FolderLock::Status::HeldElsewhere:
      // Two games saving over each other would lose one's progress without a word: this one keeps
      // its hands off the files.
      settingsFileHeld_ = true;
      progressFileHeld_ = true;
      engine::ShowMessage("Another Kartova is running with your files (" +
                              platform::Utf8ToCp1251(folder.string()) +
                              "). You can play here, but this game saves nothing: settings, players, "
                              "high scores and progress stay as the other game keeps them.",
                          "Kartova", platform::MessageBoxKind::Ok);
      break;
    case platform::FolderLock::Status::Failed:
      // A folder that cannot be locked (a filesystem without locks) is still saved in, as before.
      std::fprintf(stderr, "kartova: cannot lock %s\n", error.c_str());
      break;
  }
}

void TForm1::ReadSettings() {
  ReadOptionsFile();
  std::string text;
  std::string reason;
  const bool read = ReadPlayerFile(UserFile(options_, kSettingsFile), text, reason);
  if (!read && reason.empty()) return;
  TSettingsData data = SettingsOf(*this);
  if (read && !ParseSettings(text, data)) reason = kDamagedLines;
  FullScreenMode = data.FullScreenMode;
  MusicEnabled = data.MusicEnabled;
  SoundLevel = data.SoundLevel;
  AddText = data.AddText;
  PlayerName = data.PlayerName;
  HighScores = data.HighScores;
  Profiles = data.Profiles;
  if (!reason.empty()) settingsFileHeld_ = KeepDamagedFile(UserFile(options_, kSettingsFile), reason);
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
  // The options file goes with the settings file: not written while that one is held (another
  // game's, or damaged and left alone), and where that one cannot be saved the player has heard of
  // the folder's trouble already. Otherwise a failure is told once a run.
  if (settingsFileHeld_) return;
  std::string error;
  const bool optionsSaved = WriteOptionsFile(error);
  if (SaveUserFile(options_, kSettingsFile, text, "settings") && !optionsSaved && !optionsFailureTold_) {
    optionsFailureTold_ = true;
    ReportUnsaved(options_, kOptionsFile, "options", error);
  }
}

void TForm1::ReadProgress() {
  std::string text;
  std::string reason;
  const bool read = ReadPlayerFile(UserFile(options_, kProgressFile), text, reason);
  if (!read && reason.empty()) return;
  game::TCatalogues& c = Race->Catalogues;
  TProgressData data = ProgressOf(*Race);
  bool whole = !read || ParseProgress(text, data);
  // A score beyond what the race keeps is taken as damage: the stored score is ignored.
  if (data.Score >= 0 && data.Score <= std::numeric_limits<int32_t>::max()) {
    Race->Score = static_cast<int32_t>(data.Score);
  } else {
    whole = false;
  }
  c.TracksAvailable = std::clamp(data.TracksAvailable, 0, game::TCatalogues::kTrackSlots);
  c.TrucksAvailable = std::clamp(data.TrucksAvailable, 0, game::TCatalogues::kCarTypeCount);
  if (c.TracksAvailable != data.TracksAvailable || c.TrucksAvailable != data.TrucksAvailable) whole = false;
  c.UnlockThreshold = data.UnlockThreshold;
  c.UnlockStage = data.UnlockStage;
  for (int i = 0; i < TProgressData::kTrackSlots; ++i) {
    c.Tracks[i].BestHundredths = data.BestTimes[i].Hundredths;
    c.Tracks[i].BestSeconds = data.BestTimes[i].Seconds;
    c.Tracks[i].BestMinutes = data.BestTimes[i].Minutes;
  }
  if (read && !whole) reason = kDamagedLines;
  if (!reason.empty()) progressFileHeld_ = KeepDamagedFile(UserFile(options_, kProgressFile), reason);
}

void TForm1::WriteProgress() {
  if (progressFileHeld_) return;
  SaveUserFile(options_, kProgressFile, FormatProgress(ProgressOf(*Race)), "progress");
}

}  // namespace app
