#pragma once
// The main form: owns every engine component and all game-wide state, runs the start-up, turns each
// frame tick into one frame of the current screen state, and keeps the key flags every screen reads.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/HighScoreTable.h"
#include "app/PlayerProfiles.h"
#include "app/ScreenState.h"
#include "engine/Application.h"
#include "engine/OmegaBitmapFont.h"
#include "engine/OmegaFont.h"
#include "engine/OmegaGUI.h"
#include "engine/OmegaImageList.h"
#include "engine/OmegaMusic.h"
#include "engine/OmegaScreen.h"
#include "engine/OmegaSound3D.h"
#include "engine/OmegaSprite.h"
#include "engine/OmegaTimer.h"
#include "engine/Timer.h"
#include "online/ScoreSubmission.h"
#include "race/Race.h"
#include "online/ShareScreen.h"

namespace engine {
class TOmegaButton;
class TOmegaGUIList;
}  // namespace engine

namespace app {

class JsonWriter;

struct TFormOptions {
  // Fixes the random seed (tests, replays); without it the clock seeds the generator.
  std::optional<uint64_t> seed;
  // Score server settings given on the command line (they win over the environment).
  std::optional<std::string> scoreServerHost;
  std::optional<std::string> scoreKeyMarker;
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
  void FormDestroy();
  // Closes the window when FormCloseQuery agrees (the close box, or the exit screen's button).
  void Close();
  bool Closed() const { return closed_; }

  // The screen state machine: each takes the code modulo 128; codes without a handler do nothing.
  void EnterState(int code);
  void LeaveState(int code);
  void StateFrame(int code);

  // The settings file (profiles, high scores, options): read at start-up when it exists, written
  // when the profile and option screens are left and when the game is left.
  void ReadSettings();
  void WriteSettings();
  // The progress file (score, unlock state, best times): read at start-up, written when the game
  // is left through the exit confirmation.
  void ReadProgress();
  void WriteProgress();

  // Observable state for the headless runner's dump.
  void DumpState(JsonWriter& json) const;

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
  std::unique_ptr<engine::TOmegaTimer> AnimTimer;  // never enabled
  std::unique_ptr<engine::TTimer> RaceTimer;
  std::unique_ptr<engine::TTimer> Timer2;  // never used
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

  uint8_t ScreenState = ssIntro;
  int32_t MenuSlideFrame = 0;

  // Program-wide game state.
  bool FullScreenMode = false;
  bool AppliedFullScreen = false;  // what the screen was last switched to
  bool MusicEnabled = true;
  int32_t SoundLevel = 0;  // 0..5
  std::string AddText;     // free text sent with scores, at most 12 characters
  std::string PlayerName;  // the current player's name
  TPlayerTable Profiles;   // Players, PlayerCount, PlayerIndex, PlayerCursor
  THighScoreTable HighScores;
  bool GameImagesPending = true;  // the race pictures have not been loaded yet
  bool EditActive = false;
  int32_t HelpPage = 0;
  int32_t CaretFrame = 0;
  // Frames run since FormShow (for reports; the game itself counts per screen).
  int64_t FrameCount = 0;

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
  // The results or time-up screen's picture over the frozen race (a sprite of OmegaSprite1).
  engine::TSprite* RaceScreenPicture = nullptr;
  // The results screen's page and its one button.
  engine::TOmegaGUIList* RacePage = nullptr;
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
  // The start lights and the level's title for the race's frame counter f.
  void DrawStartLights(int32_t f);
  // The finish's run-on: the results 150 frames after the finish (states 12 and 27).
  void CountFinishRunOn();
  // Escape (the in-race menu) and P (pause); true when one of them changed the screen.
  bool RaceMenuKeys();
  // The frozen race under a results or time-up picture: sprites, darkening, picture, widgets.
  void DrawFrozenRace();
  engine::TSprite* MakeRaceScreenPicture(const char* imageName, const char* spriteName);
  void KillRaceScreenPicture();
  // The mouse pointer sprite (named "cursor"), when there is one.
  engine::TSprite* PointerSprite() const;
  void ShowPointer(bool visible);
  void UpdateAndDrawPointer();

 public:
  // ===== end of race screens =====

 private:
  using Handler = void (TForm1::*)();
  struct HandlerTables {
    std::array<Handler, kStateTableSize> enter{};
    std::array<Handler, kStateTableSize> frame{};
    std::array<Handler, kStateTableSize> leave{};
  };
  static const HandlerTables& Tables();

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

  TFormOptions options_;
  bool closed_ = false;
  bool destroyed_ = false;
};

}  // namespace app
