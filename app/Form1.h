#pragma once
// The main form: owns every engine component and all game-wide state, runs the start-up, turns each
// frame tick into one frame of the current screen state, and keeps the key flags every screen reads.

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

namespace engine {
class TOmegaButton;
class TOmegaEdit;
class TOmegaGUIList;
class TOmegaScrollBar;
}  // namespace engine

namespace game {
class TChooseLine;
class TLight;
}  // namespace game

namespace app {

class JsonWriter;
class TCursor;
class TReplayRecorder;
class TTimeTrial;
class TGameMenuScreen;
class TMenuScreen;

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
  size_t ScreenCount() const { return screens_.size(); }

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
  int32_t MenuSlideFrame = 0;

  // Program-wide game state.
  bool FullScreenMode = false;
  bool AppliedFullScreen = false;  // what the screen was last switched to
  bool MusicEnabled = true;
  int32_t SoundLevel = kStartSoundLevel;  // 0..5 (0: effects off)
  std::string AddText;     // free text sent with scores, at most 12 characters
  std::string PlayerName;  // the current player's name
  TPlayerTable Profiles;   // Players, PlayerCount, PlayerIndex, PlayerCursor
  THighScoreTable HighScores;
  bool GameImagesPending = true;  // the race pictures have not been loaded yet
  bool EditActive = false;
  int32_t HelpPage = 0;
  int32_t CaretFrame = 0;
  // Game frames run since FormShow (for reports; the game itself counts per screen).
  int64_t FrameCount = 0;

  // ===== Menu screens =====
  static constexpr int kPageButtonSlots = 10;
  static constexpr int kMenuLightCount = 2;
  static constexpr int kTruckBarCount = 4;

  // The mouse pointer, drawn last on every screen; created at start-up, lives with the form.
  TCursor* Cursor = nullptr;
  // The current screen's panel (menu pictures / race pictures); sprites of OmegaSprite1.
  TMenuScreen* MenuPicture = nullptr;
  TGameMenuScreen* GamePicture = nullptr;
  // The current screen's widgets: the page "GUI2" and its buttons, edit box and level bar.
  engine::TOmegaGUIList* Page = nullptr;
  std::array<engine::TOmegaButton*, kPageButtonSlots> PageButtons{};
  int32_t PageButtonCount = 0;
  engine::TOmegaEdit* EditBox = nullptr;
  engine::TOmegaScrollBar* LevelBar = nullptr;
  std::array<game::TLight*, kMenuLightCount> MenuLights{};
  game::TChooseLine* PlayerHighlight = nullptr;
  TMenuScreen* TruckPicture = nullptr;
  std::array<TMenuScreen*, kTruckBarCount> TruckBars{};

  // The option values the options screen restores when it is cancelled.
  struct TOptionValues {
    int32_t SoundLevel = 0;
    bool MusicEnabled = true;
    bool FullScreenMode = false;
    std::string AddText;
    bool SmoothMotion = true;
  };
  TOptionValues RememberedOptions;

  // A text a screen drew (code page 1251), kept for the frame it was drawn in: the headless dump
  // shows what the player reads.
  struct TScreenText {
    int64_t Frame = 0;
    int32_t X = 0;
    int32_t Y = 0;
    std::string Text;
  };
  std::vector<TScreenText> ScreenTexts;

  // Profiles (the first player, the list, adding and deleting).
  void CreateFirstPlayer();
  void AddPlayer();
  void SelectPlayer();
  void HighlightUp();
  void HighlightDown();
  void DeletePlayer();
  // Options.
  void SwitchFullScreenOption();
  void SwitchMusicOption();
  void SwitchSmoothMotionOption();
  void SoundLevelDown();
  void SoundLevelUp();
  // Sets every effect's volume from SoundLevel: 80 % at level 1 up to full at 5, silence at 0. Done
  // at start-up too, so a level chosen once (silence included) holds in every later game.
  void ApplySoundLevel();
  // A first start's level: the effects at full volume, as the sound lists define them.
  static constexpr int32_t kStartSoundLevel = 5;
  void ApplyOptions();
  // F11 or Alt+Enter: full screen on or off at once, kept as the option. True when the key event
  // was one of them (then no screen sees it: Alt+Enter must not also press Enter).
  bool FullScreenKey(int key, bool down);
  void SwitchFullScreenNow();
  // escape: the Esc key (its own click sound) rather than the button.
  void CancelOptions(bool escape = false);
  // The game ends (yes to the exit question, a second close request, a quit signal) while the
  // options screen is open: the option values go back to those it was opened with, as "cancel".
  void KeepOptionsAsOpened();
  // Truck choice and the start of a career.
  void NextTruck();
  void PrevTruck();
  void StartGame();
  // Each profile's last truck, kept in its stored value (Config.cfg keeps its lines): shown first
  // on the truck screen when it is available, remembered as the player steps through the trucks,
  // and saved when a game starts with it.
  void ShowRememberedTruck();
  void RememberTruck(bool save);
  // Help pages, high scores, leaving.
  void NextHelpPage();
  void PrevHelpPage();
  void ResetHighScores();
  // Enters Score into the high-score table; true when a row was written.
  bool RecordScore();
  void DrawHighScores();
  void ExitGame();
  // The in-race menu and the end of a game.
  void ResumeRace(bool clickSound = true);
  void QuitRace();
  void FinishGame(bool send);
  void SubmitScore();
  // The menu lights: made when the intro ends and when a game returns to the menu.
  void CreateMenuLights();
  void KillMenuLights();
  // The main menu draws them above its buttons; they are hidden from the sprite pass.
  void DrawMenuLights();
  // ===== The keyboard on the menu screens =====
  // Tab (Shift+Tab back) and, with upDown, Up/Down move the highlight over the page's available
  // buttons (and its edit box with includeEdit), shown with their pointer-over look; the mouse
  // moves the same highlight. Enter presses the highlighted button, or mainButton when none is;
  // Space presses the highlighted one unless a box is taking text. True when a button was pressed
  // (the screen may have changed).
  bool PageKeys(engine::TOmegaGUIComponent* mainButton, bool upDown = true, bool includeEdit = false);
  void MoveHighlight(int step, bool includeEdit = false);
  // The page's widget under the highlight (available), or null.
  engine::TOmegaGUIComponent* Highlighted() const;
  // Frames left of the flash of a box that refused a character.
  int32_t EditFlashFrames = 0;

  // A screen that the exit question covers (it was asked for by a close request away from the main
  // menu): its page, pictures and clock wait untouched under the question, and "no" brings it back.
  struct TSuspendedScreen {
    bool Active = false;
    uint8_t State = 0;
    int32_t MenuSlideFrame = 0;
    engine::TOmegaGUIList* Page = nullptr;
    std::array<engine::TOmegaButton*, kPageButtonSlots> PageButtons{};
    int32_t PageButtonCount = 0;
    engine::TOmegaEdit* EditBox = nullptr;
    engine::TOmegaScrollBar* LevelBar = nullptr;
    TMenuScreen* MenuPicture = nullptr;
    TGameMenuScreen* GamePicture = nullptr;
    int32_t GuiFocus = 0;
    bool RaceTimerEnabled = false;
    bool CursorVisible = true;
  };
  TSuspendedScreen Suspended;
  // ===== end of menu screens =====

  // ===== Race screens (race, pause, wreck, results, time up) =====
  static constexpr int32_t kResultLines = 4;

  // The race clock's tick: RaceTimer's OnTimer.
  void RaceTimerTimer();
  // Place, clock, lives and score on the race's bottom panel.
  void DrawRaceHud();
  // The results screen's button: on to the next race of the career.
  void NextRace();
  // The race values in the headless dump.
  void DumpRace(JsonWriter& json) const;

  int32_t ResultsStep = 0;  // result lines shown on the results screen
  // The race screen (the race or the wreck) that the pause or the in-race menu holds, and whether
  // the race clock ran there: going on returns to it as it was.
  uint8_t HeldRaceState = ssRace;
  bool HeldRaceClock = false;
  void HoldRaceScreen();
  void ReturnToHeldRaceScreen();
  // The GUI's count of mouse presses the results screen has seen (a click skips the count).
  uint32_t ResultsClicksSeen = 0;
  // The results screen's one button (on its page, Page).
  engine::TOmegaButton* NextRaceButton = nullptr;
  // The last state entered through EnterState, whoever handles it (the dump and the tests read it).
  int LastEnteredState = -1;

 private:
  void EnterRace();
  void RaceFrame();
  void LeaveRace();
  void EnterPause();
  void PauseFrame();
  void LeavePause();
  void EnterWreck();
  void WreckFrame();
  void EnterRaceOver();
  void RaceOverFrame();
  void LeaveRaceOver();
  void EnterTimeUp();
  void TimeUpFrame();
  void LeaveTimeUp();
  // Race screens: shared pieces.
  // The two halves of the picture of a frame in which the race goes on (the race and the wreck):
  // the sprites as the previous frame left them, and over what the screen adds, the dashboard; the
  // results open when the finish's run-on is over.
  void DrawRaceWorld();
  void EndRaceWorldFrame(game::TRaceStep step);
  // The start lights and the level's title for the race's frame counter f.
  void DrawStartLights(int32_t f);
  // Escape (the in-race menu) and P (pause); true when one of them changed the screen.
  bool RaceMenuKeys();
  void ShowCursor(bool visible);

 public:
  // ===== end of race screens =====

 private:
  friend class THandlerScreen;
  friend class TTimeTrialScreen;
  friend class TTrialOverScreen;
  using Handler = void (TForm1::*)();
  struct HandlerTables {
    std::array<Handler, kStateTableSize> enter{};
    std::array<Handler, kStateTableSize> frame{};
    std::array<Handler, kStateTableSize> leave{};
  };
  static const HandlerTables& Tables();
  // The screens shown, the current one last.
  std::vector<std::unique_ptr<TScreen>> screens_;
  // Screens left during this frame: freed at the start of the next one, as their own frame or
  // button may still be running when they are left.
  std::vector<std::unique_ptr<TScreen>> leftScreens_;

  // Stops the game with a message naming the first of names the list lacks: every screen looks its
  // pictures up by name and cannot work with holes.
  void RequirePictures(engine::TOmegaImageList& list, const std::vector<std::string>& names,
                       const char* archive);
  void ClearKeysReleased();
  void ClearKeysDown();
  void HandleEvent(const platform::Event& event);
  // Clears and presents one picture with nothing on it (screens whose pictures are not in yet).
  void DrawBlankFrame();

  // Screen handlers, named after their screens.
  void EnterIntro();
  void IntroFrame();
  void LeaveIntro();
  void EnterFirstPlayer();
  void FirstPlayerFrame();
  void LeaveFirstPlayer();
  void EnterMainMenu();
  void MainMenuFrame();
  void LeaveMainMenu();
  void EnterExitScreen();
  void ExitScreenFrame();

  // Menu screens: handlers.
  void EnterHelp();
  void HelpFrame();
  void LeaveHelp();
  void EnterOptions();
  void OptionsFrame();
  void LeaveOptions();
  void EnterHighScores();
  void HighScoresFrame();
  void LeaveHighScores();
  void EnterClearHighScores();
  void ClearHighScoresFrame();
  void LeaveClearHighScores();
  void EnterExitConfirm();
  void ExitConfirmFrame();
  void LeaveExitConfirm();
  void EnterChooseTruck();
  void ChooseTruckFrame();
  void LeaveChooseTruck();
  void EnterAddPlayer();
  void AddPlayerFrame();
  void LeaveAddPlayer();
  void EnterPlayers();
  void PlayersFrame();
  void LeavePlayers();
  void EnterDeletePlayer();
  void DeletePlayerFrame();
  void LeaveDeletePlayer();
  void EnterQuitRace();
  void QuitRaceFrame();
  void LeaveQuitRace();
  void EnterGameOver();
  void GameOverFrame();
  void LeaveGameOver();
  void EnterYourScore();
  void YourScoreFrame();
  void LeaveYourScore();
  void EnterSendScore();
  void SendScoreFrame();
  void LeaveSendScore();

  // Menu screens: shared pieces.
  // A new page "GUI2" in front of the others; the slots start empty.
  void NewPage();
  // Frees the page with its widgets (safe from a handler of one of them).
  void FreePage();
  // The button recipe: a picture of images with tile 0 normal and tile 1 under the pointer.
  engine::TOmegaButton* AddPageButton(engine::TOmegaImageList& images, const char* imageName, int32_t x,
                                      int32_t y, std::function<void()> action);
  // An unavailable button is neither drawn nor clickable; the frame draws its greyed tile instead.
  static void SetButtonAvailable(engine::TOmegaButton* button, bool available);
  void DrawGreyedButtons();
  // Rebuilds the widgets' bitmap font from "Gungsuh" in the given size and colour.
  void BuildEditFont(int32_t size, uint8_t red, uint8_t green, uint8_t blue);
  // The name or free-text box of the profile and option screens.
  engine::TOmegaEdit* AddEditBox(const char* imageName, int32_t x, int32_t y);
  TMenuScreen* MakeMenuPicture(double x, double y, int32_t z, const char* imageName, const char* spriteName,
                               int32_t alpha = kOpaque);
  TGameMenuScreen* MakeGamePicture(const char* imageName, const char* spriteName);
  void KillMenuPicture();
  void KillGamePicture();
  // Clear, begin the scene and draw tile of the background picture at 0, 0.
  // Esc released: plays "check2" and goes from one screen to another; false when Esc was not released.
  bool EscapeTo(uint8_t from, uint8_t to);
  void BeginMenuFrame(engine::TOmegaImageList& images, const char* background, int32_t tile);
  // The frozen race under an in-game panel: sprites without update, the darkening, the panel and
  // the widgets; the pointer is moved but not drawn yet.
  void DrawInGameScene();
  // The whole in-game frame: the scene, the pointer, presented.
  void DrawInGameFrame();
  void DrawCursor();
  // Text in a system font, recorded for the dump; the centred form subtracts half its width.
  void DrawScreenText(engine::TOmegaFont& font, int32_t x, int32_t y, const std::string& text);
  void DrawCentredText(engine::TOmegaFont& font, int32_t centreX, int32_t y, const std::string& text);
  static void SetFontColor(engine::TOmegaFont& font, uint8_t red, uint8_t green, uint8_t blue);
  // The caret blink of an edit box, once per frame, and the Backspace key.
  void CaretBlink();
  void RemoveLastEditCharacter();
  // The player list's buttons that the table allows.
  void UpdatePlayerButtons();
  // The name box holds a character other than a space.
  bool NameEntered() const;
  void ShowTruck();
  void KillTruckSprites();
  // The exit question over the current screen (see TSuspendedScreen), or from the main menu.
  void AskToExit();
  // "No" (or Esc) on the exit question: back to the main menu, or to the screen it covers.
  void AnswerExitNo(bool escape);
  void ResumeSuspendedScreen();
  // The states shown over a race (the race's sprites lie under them).
  static bool OverRace(uint8_t state);
  // A character the name or text box refused: a short sound and a flash of the box.
  void RefuseCharacter();
  void StepEditFlash();
  // The intro ends early on any key or click.
  bool IntroSkipped();
  uint32_t IntroPresses_ = 0;
  // Where the pointer was when the exit screen last looked (it follows the pointer only when moved,
  // so that the keyboard's highlight stays).
  int ExitPointerX_ = -1;
  int ExitPointerY_ = -1;
  // Takes trailing "%" away (they are the settings file's padding).
  static void StripPadding(std::string& text);
  static constexpr int32_t kOpaque = 255;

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
