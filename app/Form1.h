#pragma once
// The main form: owns every engine component and all game-wide state, runs the start-up, keeps the
// stack of screens shown (app/Screen.h) and turns each frame tick into one frame of the current one,
// and keeps the key flags every screen reads.

#include "app/HighScoreTable.h"
#include "app/PadControls.h"
#include "app/PlayerProfiles.h"
#include "app/RaceInput.h"
#include "app/Screen.h"
#include "app/ScreenState.h"
#include "engine/Application.h"
#include "engine/GameTimer.h"
#include "engine/OmegaBitmapFont.h"
#include "engine/OmegaFont.h"
#include "engine/OmegaGUI.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaMusic.h"
#include "engine/OmegaScreen.h"
#include "engine/OmegaSound3D.h"
#include "engine/OmegaSprite.h"
#include "engine/OmegaTimer.h"
#include "online/ScoreSubmission.h"
#include "online/ShareScreen.h"
#include "platform/GameFolders.h"
#include "race/Race.h"
#include "race/RaceControl.h"
#include "race/Replay.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {
class TLight;
}  // namespace game

namespace app {

class JsonWriter;
class TCursor;
class TReplayRecorder;
class TTimeTrial;

// What the screen showing a race adds to the race's part of the headless dump.
struct TRaceScreenValues {
  bool RaceTimerEnabled = false;
  int32_t ResultsStep = 0;
  int32_t Sprites = 0;  // every sprite of the manager, the menus' too
};
// The race's part of the headless dump; also for a race run without the form.
void DumpRaceState(JsonWriter& json, const game::TRace& race, const TRaceScreenValues& screen);

struct TFormOptions {
  // Fixes the random seed (tests, replays); without it the clock seeds the generator.
  std::optional<uint64_t> seed;
  // Score server settings given on the command line (they win over the environment).
  std::optional<std::string> scoreServerHost;
  std::optional<std::string> scoreKeyMarker;
  // The player's folder for the settings and progress files, made private on the first save.
  // Empty: the working directory (tests and tools run the form in a scratch game folder).
  std::filesystem::path userFolder;
  // Developer switch (--dev-enter-wins): Enter in a race ends it at once in first place with the
  // full bonus. Off for players: such a score would reach the public table for nothing.
  bool enterWinsRace = false;
  // Every race is recorded into the "replays" folder of userFolder (app/ReplayRecorder.h).
  bool recordReplays = false;
  // The day (yyyymmdd) whose time-trial roads are raced; unset: today (tests fix it).
  std::optional<int32_t> trialDay;
};

class TForm1 {
 public:
  static constexpr int kKeyCount = 256;
  static constexpr int32_t kTargetFPS = 90;
  static constexpr int32_t kMinFPS = 10;
  static constexpr int32_t kMaxFPS = 120;
  static constexpr int32_t kFPSWarningFrames = 10;
  static constexpr uint32_t kRaceTimerIntervalMs = 10;
  static constexpr int32_t kIntroFrames = 485;
  static constexpr char kMenuArchive[] = "Data/data1.oil";
  static constexpr char kRaceArchive[] = "Data/data2.oil";

  TForm1(engine::TApplication& application, TFormOptions options = {});
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Window events.
  void FormCreate();
  void FormShow();
  void OmegaTimer1Timer();
  void FormKeyDown(int key);
  void FormKeyUp(int key);
  void FormMouseDown(platform::MouseButton button, int x, int y);
  bool FormCloseQuery();
  // The close box, Alt+F4 or the desktop asking the window to close: the exit question on any
  // screen (a race pauses first); a second request while it shows saves and ends at once; the exit
  // screen closes once its countdown is over.
  void FormCloseRequest();
  // Saves settings and progress and ends the program now (a second close request, a quit signal).
  void SaveAndQuit();
  // An engine component's error report, handed on once its frame is over. A warning is shown and
  // the game goes on. A screen or race that cannot be shown keeps the player's settings and
  // progress, says why and goes back to the main menu (pictures of the race are read again at the
  // next start of a game). A fatal one keeps them when that is safe, says why and ends the game.
  void HandleErrorReport(const engine::TErrorReport& report);
  // Leaves whatever shows for the main menu (or the first player's name before there is one): the
  // exit question, the in-race screens and the race under them go as their own buttons leave them.
  void ReturnToMainMenu();
  void FormDestroy();
  // Closes the window when FormCloseQuery agrees (the close box, or the exit screen's button).
  void Close();
  bool Closed() const { return closed_; }

  // The screens, each by its state code taken modulo 128; codes that name no screen do nothing.
  // Entering puts the screen on top of the stack; leaving takes it off with the screens that were
  // opened over it and not left (a wreck under the results goes with the race). The frame runs the
  // topmost screen of that code.
  void EnterState(int code);
  void LeaveState(int code);
  void StateFrame(int code);
  // The screen on top, and the topmost screen of a code; null when there is none.
  TScreen* TopScreen() const;
  TScreen* FindScreen(uint8_t state) const;
  template <class T>
  T* FindScreen() const {
    return static_cast<T*>(FindScreen(T::kState));
  }
  // The screen under screen on the stack (null for the lowest, or one not shown).
  TScreen* ScreenBeneath(const TScreen& screen) const;
  // The screen beneath the exit question, when the question covers one (null otherwise).
  TScreen* CoveredScreen() const;
  // The top screen's frame counter (the dump's "menuSlideFrame").
  int32_t MenuSlideFrame() const;

  // The settings file (profiles, high scores, options): read at start-up when it exists, written
  // when the profile and option screens are left and when the game is left.
  void ReadSettings();
  void WriteSettings();
  // The progress file (score, unlock state, best times): read at start-up, written when a race's
  // results show and when their count is done, at the end of a game and whenever the game is left.
  void ReadProgress();
  void WriteProgress();

  // Observable state for the headless runner's dump.
  void DumpState(JsonWriter& json) const;
  // The menus' part of it: options, profiles, high scores, career values, the page's buttons, the
  // texts drawn in the last frame.
  void DumpMenuState(JsonWriter& json) const;

  engine::TApplication& Application;

  // Components.
  std::unique_ptr<engine::TOmegaScreen> OmegaScreen1;
  // Image lists after the screen: they leave it before it goes.
  std::unique_ptr<engine::TOmegaImageList> OmegaImageList1;  // menu and interface pictures
  std::unique_ptr<engine::TOmegaImageList> GameImageList;    // race pictures
  std::unique_ptr<engine::TOmegaImageList> ShareList;        // exit-screen pictures
  // After the image lists: sprites go before the pictures they show.
  std::unique_ptr<engine::TOmegaSprite> OmegaSprite1;
  // Fonts after the image lists: the bitmap font's glyphs are a picture of OmegaImageList1.
  std::unique_ptr<engine::TOmegaBitmapFont> OmegaBitmapFont1;
  std::unique_ptr<engine::TOmegaFont> OmegaFont1;
  std::unique_ptr<engine::TOmegaFont> OmegaFont2;
  std::unique_ptr<engine::TOmegaFont> OmegaFont3;
  std::unique_ptr<engine::TOmegaFont> OmegaFont4;
  // The widgets after the fonts and pictures they draw with: the GUI goes first.
  std::unique_ptr<engine::TOmegaGUI> OmegaGUI1;
  std::unique_ptr<engine::TOmegaTimer> OmegaTimer1;
  // The race clock counts game time: 10 ms ticks of the frames run, whatever the display shows.
  std::unique_ptr<engine::TGameTimer> RaceTimer;
  std::unique_ptr<engine::TOmegaMusic> OmegaMusic1;  // song list, empty
  std::unique_ptr<engine::TOmegaSound3D> Sound3D;
  // The score-server client (requests run off the frame loop; outcomes are shown when they arrive).
  std::unique_ptr<online::TScoreSubmission> ScoreSubmission;
  // The closing screen with its links.
  std::unique_ptr<online::TShareScreen> ExitScreen;
  // Everything a race is made of and shares: catalogues and progress, career values, the running
  // race. Lives as long as the form; after the sprite manager and image lists it points into.
  std::unique_ptr<game::TRace> Race;

  // Plays the named effect / starts or stops the named song.
  void PlaySound(const char* name);
  void PlaySong(const char* name);
  void StopSong(const char* name);

  // Input flags, indexed by virtual-key code.
  std::array<bool, kKeyCount> KeysDown{};
  std::array<bool, kKeyCount> KeysReleased{};
  // Observers for recording a race: its values just before it is built, with the random generator's
  // state then, and the player's input as it is fed to each of the race's frames.
  std::function<void(const game::TRace& race, uint64_t randState)> OnRaceStart;
  std::function<void(const game::TDriverInput& input)> OnRaceInput;
  // Records every race for replays and checked scores; null when the options ask for none.
  std::unique_ptr<TReplayRecorder> Replays;
  // What the race screens did to the race in this frame, for the recording; input is the player's
  // as fed to the race (the input kinds only).
  void ReportRace(game::TReplayEventKind kind, const game::TDriverInput& input = {});
  // A race is built: its values and the random state go to the recording.
  void RecordRaceStart();
  // The time trial under way (its screens, its race and the screen after it); null otherwise.
  std::unique_ptr<TTimeTrial> Trial;
  // The day whose trial roads are raced (yyyymmdd).
  int32_t TrialDay() const;
  // Starts a trial run on the level's road of the day: the best run's ghost made, the race built.
  void StartTimeTrial(int32_t level);
  // The replays folder in the player's folder.
  std::filesystem::path ReplayFolder() const;
  // The keys that drive the player's truck.
  TKeyBindings PlayerKeys = TKeyBindings::FirstPlayer();
  // The player's controls for the race from the key flags, and back: releases the race took read
  // as handled. Around every pass in which the player's truck may update.
  void FeedRaceInput();
  void TakeBackRaceInput();
  void UpdateSprites(float moveCount);
  // The race's objects for a frame (their pass, the smoke, the road ahead), fed the player's input.
  void RunRaceWorld();
  // Gamepads: their presses arrive as the keys above.
  TPadControls PadControls;
  // A pad event: the keys it stands for on the current screen; a pad pulled out during a race
  // pauses it.
  void FormPadEvent(const platform::Event& event);
  // The window lost the focus or was minimised: the race pauses (once; a wreck first plays out),
  // and only the player's key goes on, as from the pause screen.
  bool PauseWhenAway = false;
  void PauseRaceWhenAway();

  uint8_t ScreenState = ssIntro;
  // Shows the screen state and tells the race the phase it is in.
  void SetScreenState(uint8_t state);

  // Program-wide game state.
  bool FullScreenMode = false;
  bool AppliedFullScreen = false;  // what the screen was last switched to
  bool MusicEnabled = true;
  int32_t SoundLevel = kStartSoundLevel;  // 0..5 (0: effects off)
  std::string AddText;                    // free text sent with scores, at most 12 characters
  std::string PlayerName;                 // the current player's name
  TPlayerTable Profiles;                  // Players, PlayerCount, PlayerIndex, PlayerCursor
  THighScoreTable HighScores;
  bool GameImagesPending = true;  // the race pictures have not been loaded yet
  // An edit box took the typing (by a click or the keyboard's highlight) since its screen opened.
  bool EditActive = false;
  // The help page shown last (the dump shows it after the help screen has gone).
  int32_t HelpPage = 0;
  // The blink of the edit boxes' caret, one phase for every screen.
  int32_t CaretFrame = 0;
  // Game frames run since FormShow (for reports; the game itself counts per screen).
  int64_t FrameCount = 0;

  // ===== What the screens share =====
  static constexpr int kMenuLightCount = 2;

  // The mouse pointer, drawn last on every screen; created at start-up, lives with the form.
  TCursor* Cursor = nullptr;
  // The main menu's lights: made when the intro ends and when a game returns to the menu, killed
  // when a game starts; they keep animating meanwhile.
  std::array<game::TLight*, kMenuLightCount> MenuLights{};
  void CreateMenuLights();
  void KillMenuLights();
  // The main menu draws them above its buttons; they are hidden from the sprite pass.
  void DrawMenuLights();

  // A text a screen drew (code page 1251), kept for the frame it was drawn in: the headless dump
  // shows what the player reads.
  struct TScreenText {
    int64_t Frame = 0;
    int32_t X = 0;
    int32_t Y = 0;
    std::string Text;
  };
  std::vector<TScreenText> ScreenTexts;

  // Sets every effect's volume from SoundLevel: 80 % at level 1 up to full at 5, silence at 0. Done
  // at start-up too, so a level chosen once (silence included) holds in every later game.
  void ApplySoundLevel();
  // A first start's level: the effects at full volume, as the sound lists define them.
  static constexpr int32_t kStartSoundLevel = 5;
  // F11 or Alt+Enter: full screen on or off at once, kept as the option. True when the key event
  // was one of them (then no screen sees it: Alt+Enter must not also press Enter).
  bool FullScreenKey(int key, bool down);
  void SwitchFullScreenNow();
  // The game ends (yes to the exit question, a second close request, a quit signal) while the
  // options screen is open: the option values go back to those it was opened with, as "cancel".
  void KeepOptionsAsOpened();
  // Enters the score into the high-score table; true when a row was written.
  bool RecordScore();

  // Drawing for every screen.
  // Clear, begin the scene and draw tile of the background picture at 0, 0.
  void BeginMenuFrame(engine::TOmegaImageList& images, const char* background, int32_t tile);
  void DrawCursor();
  void ShowCursor(bool visible);
  // Text in a system font, recorded for the dump; the centred form subtracts half its width.
  void DrawScreenText(engine::TOmegaFont& font, int32_t x, int32_t y, const std::string& text);
  void DrawCentredText(engine::TOmegaFont& font, int32_t centreX, int32_t y, const std::string& text);
  static void SetFontColor(engine::TOmegaFont& font, uint8_t red, uint8_t green, uint8_t blue);
  // Rebuilds the widgets' bitmap font from "Gungsuh" in the given size and colour.
  void BuildEditFont(int32_t size, uint8_t red, uint8_t green, uint8_t blue);
  // Takes trailing "%" away (they are the settings file's padding).
  static void StripPadding(std::string& text);
  void ClearKeysReleased();
  void ClearKeysDown();
  // Stops the game with a message naming the first of names the list lacks: every screen looks its
  // pictures up by name and cannot work with holes.
  void RequirePictures(engine::TOmegaImageList& list, const std::vector<std::string>& names,
                       const char* archive);
  const TFormOptions& Options() const { return options_; }
  // ===== end of what the screens share =====

  // The race clock's tick: RaceTimer's OnTimer.
  void RaceTimerTimer();
  // The race values in the headless dump.
  void DumpRace(JsonWriter& json) const;
  // The last state entered through EnterState, whoever handles it (the dump and the tests read it).
  int LastEnteredState = -1;

 private:
  // The screens shown, the current one last.
  std::vector<std::unique_ptr<TScreen>> screens_;
  // Screens left during this frame: freed at the start of the next one, as their own frame or
  // button may still be running when they are left.
  std::vector<std::unique_ptr<TScreen>> leftScreens_;

  void HandleEvent(const platform::Event& event);
  // The exit question over the current screen, or from the main menu.
  void AskToExit();

  TFormOptions options_;
  // Settings and progress as they stand, kept before a failure ends a screen or the game: only once
  // the files were read (before, a save would put the start values over the player's files).
  void SaveBeforeFailing();
  bool playerFilesRead_ = false;
  // The first screen is up: from now on there is a main menu to go back to.
  bool shown_ = false;
  bool closed_ = false;
  bool destroyed_ = false;
  // A damaged settings or progress file that could not be moved aside stays as it is: this run does
  // not write over it.
  bool settingsFileHeld_ = false;
  bool progressFileHeld_ = false;
  // One game at a time saves in the player's folder: a second game on the same folder is told so
  // and plays without saving. Taken at start-up (the folder is made then), before the files are read.
  platform::FolderLock folderLock_;
  // The key-up of an Enter pressed with Alt belongs to the full-screen switch too.
  bool fullScreenEnterHeld_ = false;
  bool fullScreenF11Held_ = false;
  void LockUserFolder();
  // The options file (options that the settings file has no line for); the lines of it that this
  // version does not know are written back as they were.
  void ReadOptionsFile();
  bool WriteOptionsFile(std::string& error);
  std::vector<std::string> otherOptionLines_;
  bool optionsFailureTold_ = false;
};

}  // namespace app
