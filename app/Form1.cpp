#include "app/Form1.h"

#include "app/ExitScreen.h"
#include "app/JsonWriter.h"
#include "app/MenuSprites.h"
#include "app/PictureNames.h"
#include "app/ReplayRecorder.h"
#include "app/TimeTrial.h"
#include "engine/Random.h"
#include "engine/SoundLists.h"
#include "online/GoToLink.h"
#include "platform/AudioOutput.h"

#include <cstdio>

namespace app {

namespace {
constexpr char kTitle[] = "Kartova";
}

TForm1::TForm1(engine::TApplication& application, TFormOptions options)
    : Application(application), options_(std::move(options)) {
  platform::Backend& backend = Application.Backend();
  OmegaScreen1 = std::make_unique<engine::TOmegaScreen>(&Application);
  OmegaScreen1->ScaleX = 1;
  OmegaScreen1->ScaleY = 1;
  OmegaScreen1->CenterX = 400;
  OmegaScreen1->CenterY = 300;
  OmegaScreen1->SetShowMouseCursor(false);
  OmegaScreen1->BackBufferAccess = false;
  OmegaScreen1->BBCount = 0;
  for (auto* list : {&OmegaImageList1, &GameImageList, &ShareList}) {
    *list = std::make_unique<engine::TOmegaImageList>();
    (*list)->SetOmegaScreen(OmegaScreen1.get());
  }
  OmegaSprite1 = std::make_unique<engine::TOmegaSprite>();  // draw area all 0: no culling
  OmegaBitmapFont1 = std::make_unique<engine::TOmegaBitmapFont>(OmegaScreen1.get());
  OmegaBitmapFont1->SetOmegaImageList(OmegaImageList1.get());
  // Glyphs from picture 0; colour, LineSpace, scales, Spacing and position mode keep their defaults.
  OmegaBitmapFont1->SetOmegaImageIndex(0);
  for (auto* font : {&OmegaFont1, &OmegaFont2, &OmegaFont3, &OmegaFont4}) {
    *font = std::make_unique<engine::TOmegaFont>(OmegaScreen1.get());
  }
  OmegaGUI1 = std::make_unique<engine::TOmegaGUI>(&Application);
  OmegaGUI1->SetOmegaScreen(OmegaScreen1.get());
  OmegaGUI1->OmegaBitmapFont = OmegaBitmapFont1.get();

  OmegaTimer1 = std::make_unique<engine::TOmegaTimer>(&Application, backend);
  OmegaTimer1->SetTargetFPS(kTargetFPS);
  OmegaTimer1->SetMinFPS(kMinFPS);
  OmegaTimer1->SetMaxFPS(kMaxFPS);
  OmegaTimer1->SetFPSWarningFrames(kFPSWarningFrames);
  OmegaTimer1->SetLossyMode(false);
  OmegaTimer1->OnTimer = [this] { OmegaTimer1Timer(); };
  OmegaTimer1->UpdateMode();
  // Pictures that move are shown at the display's pace between game frames (smooth motion).
  OmegaTimer1->SetPresenter(OmegaScreen1.get());

  RaceTimer = std::make_unique<engine::TGameTimer>(OmegaTimer1.get());
  RaceTimer->SetInterval(kRaceTimerIntervalMs);
  RaceTimer->OnTimer = [this] { RaceTimerTimer(); };

  OmegaMusic1 = std::make_unique<engine::TOmegaMusic>();
  // Headless runs have no audio device: every sound call works and nothing sounds.
  auto output =
      backend.Headless() ? platform::AudioOutput::Silent("headless run") : platform::AudioOutput::Open();
  Sound3D = std::make_unique<engine::TOmegaSound3D>(std::move(output),
                                                    [&backend] { return backend.Milliseconds(); });
  engine::DefineGameSoundLists(*Sound3D);

  ScoreSubmission = std::make_unique<online::TScoreSubmission>();

  Race = std::make_unique<game::TRace>();
  Race->OmegaSprite1 = OmegaSprite1.get();
  Race->GameImageList = GameImageList.get();
  Race->OmegaImageList1 = OmegaImageList1.get();
  Race->Sound3D = Sound3D.get();
  Race->RaceTimer = RaceTimer.get();
  Race->Phase = RacePhaseOf(ScreenState);

  PadControls.OnKeyDown = [this](int key) { FormKeyDown(key); };
  PadControls.OnKeyUp = [this](int key) { FormKeyUp(key); };

  Application.OnFormEvent = [this](const platform::Event& e) { HandleEvent(e); };
  Application.OnError = [this](const engine::TErrorReport& report) { HandleErrorReport(report); };
}

TForm1::~TForm1() {
  if (!destroyed_) FormDestroy();
  Application.OnFormEvent = nullptr;
  Application.OnError = nullptr;
}

void TForm1::FormCreate() {
  // One generator for the whole run, seeded once.
  if (options_.seed) {
    engine::RandSeed(*options_.seed);
  } else {
    engine::Randomize();
  }
  // The defaults, which the settings and progress files read below may change.
  FullScreenMode = false;
  AppliedFullScreen = FullScreenMode;
  MusicEnabled = true;
  SoundLevel = kStartSoundLevel;
  AddText.clear();
  PlayerName.clear();
  HighScores.Reset();
  // The window's caption and the application's title.
  Application.Title = kTitle;
  Application.Backend().SetTitle(kTitle);
  // The race pictures are loaded when the first game starts.
  GameImagesPending = true;
  // No key counts as released before the first frame.
  for (int i = 1; i < kKeyCount; ++i) KeysReleased[i] = false;
  // The menu pictures (textures follow once the screen exists).
  OmegaImageList1->ImageList().LoadFromFile(kMenuArchive);
  // The widgets take the window's mouse and keys (the screen attaches them again once its device
  // exists, and after every reset).
  OmegaGUI1->Attach();
  // The screen takes the window's client size and creates the device.
  OmegaScreen1->SetWindow(&Application.Backend());
  int width = 0, height = 0;
  Application.Backend().ClientSize(width, height);
  OmegaScreen1->Width = width;
  OmegaScreen1->Height = height;
  OmegaScreen1->Initialize();
  // Every screen looks its pictures up by name and cannot work without them: stop with a
  // message rather than run with holes.
  OmegaImageList1->BuildAll();
  RequirePictures(*OmegaImageList1, MenuPictureNames(), kMenuArchive);
  EditActive = false;
  // The catalogues (nothing available yet) and the unlock progression from its start.
  Race->Catalogues.InitTrackCatalogue();
  Race->Catalogues.InitTruckCatalogue();
  Race->Score = 0;
  Race->Catalogues.ResetProgress();
  // The main menu sets it to 1 before any race.
  Race->Level = 3;
  // Smooth scaling of every picture.
  OmegaScreen1->SetLinearFilter(true);
  // The mouse pointer, drawn last on every screen.
  Cursor =
      OmegaSprite1->Make<TCursor>(OmegaImageList1->ImageList().Find("mousecursor"), &Application.Backend());
  // What a first start offers.
  Race->Catalogues.TracksAvailable = game::TCatalogues::kStartTracksAvailable;
  Race->Catalogues.TrucksAvailable = game::TCatalogues::kStartTrucksAvailable;
  // The settings file (it may switch to full screen, so the screen must exist by now), then the
  // progress file.
  LockUserFolder();
  ReadSettings();
  ApplySoundLevel();
  ReadProgress();
  playerFilesRead_ = true;
  // The first TrucksAvailable trucks and TracksAvailable tracks, as the progress file left them.
  Race->Catalogues.ApplyAvailability();
  // The first font; screens set their own when they are entered.
  OmegaFont1->SetFont("Arial", 30, engine::fsBold);
  OmegaFont1->Red = 255;
  OmegaFont1->Green = 255;
  OmegaFont1->Blue = 255;
  Sound3D->CreateAudioPaths();
  // The exit screen and its pictures.
  ExitScreen = std::make_unique<online::TShareScreen>(ShareList.get(), OmegaFont4.get());
  ExitScreen->OnClose = [this] { Close(); };
  ExitScreen->LoadConfig();
  // The score server: defaults, then the environment, then the command line.
  std::string error;
  if (!online::ApplyScoreServerEnvironment(ScoreSubmission->Settings, &error)) {
    std::fprintf(stderr, "Kartova: %s\n", error.c_str());
  }
  if (options_.scoreServerHost)
    online::SetScoreServerHost(ScoreSubmission->Settings, *options_.scoreServerHost);
  if (options_.scoreKeyMarker) online::SetScoreKeyMarker(ScoreSubmission->Settings, *options_.scoreKeyMarker);
  // Replays go beside the other files, unless another game holds them.
  if (options_.recordReplays && !progressFileHeld_) {
    Replays = std::make_unique<TReplayRecorder>(options_.userFolder / kReplayFolder, KARTOVA_VERSION);
  }
}

void TForm1::RequirePictures(engine::TOmegaImageList& list, const std::vector<std::string>& names,
                             const char* archive) {
  const std::string missing = FirstMissingPicture(list.ImageList(), names);
  if (!missing.empty()) {
    SaveBeforeFailing();
    Application.FatalError(std::string("The game's pictures are incomplete: \"") + missing +
                           "\" is missing from " + archive + ".");
  }
}

void TForm1::FormShow() {
  OmegaTimer1->SetEnabled(true);
  PlaySong("menumusic");
  if (!MusicEnabled) StopSong("menumusic");
  EnterState(ssIntro);
  shown_ = true;
}

void TForm1::OmegaTimer1Timer() {
  // Every screen runs its logic in every game frame; a frame run only to catch up with the clock is
  // not shown, and its sounds wait for the frame that is.
  leftScreens_.clear();
  const bool drawn = OmegaTimer1->FrameDrawn();
  OmegaScreen1->SetDrawing(drawn);
  Sound3D->HoldSounds(!drawn);
  ++FrameCount;
  if (MusicEnabled) OmegaMusic1->Service();
  // A score sent earlier may have failed meanwhile: its message comes on whatever screen is showing.
  ScoreSubmission->PollAndReport();
  // So does an opener that found nothing to open a link with.
  online::ReportFailedOpeners();
  PadControls.KeepHeldKeysDown(KeysDown);
  PauseRaceWhenAway();
  StateFrame(ScreenState);
}

void TForm1::PlaySound(const char* name) {
  if (engine::TSoundListItem* sound = Sound3D->SoundList.Find(name)) sound->Play();
}

void TForm1::PlaySong(const char* name) {
  if (engine::TModListItem* song = Sound3D->ModList.Find(name)) song->Play();
}

void TForm1::StopSong(const char* name) {
  if (engine::TModListItem* song = Sound3D->ModList.Find(name)) song->Stop();
}

void TForm1::SetScreenState(uint8_t state) {
  ScreenState = state;
  Race->Phase = RacePhaseOf(state);
}

void TForm1::FeedRaceInput() {
  Race->Input[0] = FillDriverInput(PlayerKeys, KeysDown, KeysReleased);
}

void TForm1::TakeBackRaceInput() {
  TakeBackDriverInput(Race->Input[0], PlayerKeys, KeysDown, KeysReleased);
  Race->Input[0] = {};
}

void TForm1::UpdateSprites(float moveCount) {
  // The player's truck may be among them (under the exit question, at the end of a game).
  FeedRaceInput();
  const game::TDriverInput input = Race->Input[0];
  OmegaSprite1->UpdateAll(moveCount);
  TakeBackRaceInput();
  if (Race->Player != nullptr) ReportRace(game::TReplayEventKind::SpritesUpdate, input);
}

void TForm1::RunRaceWorld() {
  FeedRaceInput();
  const game::TDriverInput input = Race->Input[0];
  game::UpdateRaceWorld(*Race);
  TakeBackRaceInput();
  ReportRace(ScreenState == ssTimeUp ? game::TReplayEventKind::TimeUp : game::TReplayEventKind::WreckStep,
             input);
}

void TForm1::FormKeyDown(int key) {
  if (key >= 0 && key < kKeyCount) KeysDown[key] = true;
}

void TForm1::FormKeyUp(int key) {
  if (key < 0 || key >= kKeyCount) return;
  KeysReleased[key] = true;
  KeysDown[key] = false;
}

void TForm1::FormPadEvent(const platform::Event& event) {
  if (event.type == platform::Event::Type::PadRemoved && ScreenState == ssRace && !closed_) {
    // The player may be reaching for the cable: the race waits (Start or P goes on). Paused first,
    // so that the race sees the pad's keys let go when it goes on.
    PlaySound("check2");
    EnterState(ssPause);
  }
  const bool racing = ScreenState == ssRace || ScreenState == ssPause || ScreenState == ssTruckWrecked;
  PadControls.HandleEvent(event, racing ? TPadControls::TMode::Race : TPadControls::TMode::Menu);
}

void TForm1::FormMouseDown(platform::MouseButton button, int x, int y) {
  // Only the exit screen takes clicks here; everywhere else the GUI's message hook has them. The
  // click acts on the button under the pointer now, not the one the last frame saw.
  if (ScreenState == ssExitScreen && button == platform::MouseButton::Left && ExitScreen) {
    if (auto* exitScreen = FindScreen<TExitScreen>()) exitScreen->Click(x, y);
  }
}

bool TForm1::FormCloseQuery() {
  return ScreenState == ssExitScreen && ExitScreen && ExitScreen->HoldFrames == 0;
}

void TForm1::FormCloseRequest() {
  if (closed_) return;
  if (ScreenState == ssExitScreen) {
    // As ever here: the window goes once the countdown is over.
    Close();
  } else if (ScreenState == ssExitConfirm) {
    // Asked twice (an impatient player, or a desktop that is logging out): no more questions.
    SaveAndQuit();
  } else {
    AskToExit();
  }
}

void TForm1::SaveAndQuit() {
  if (closed_) return;
  KeepOptionsAsOpened();
  WriteSettings();
  WriteProgress();
  closed_ = true;
  FormDestroy();
  Application.Terminate();
}

void TForm1::SaveBeforeFailing() {
  if (!playerFilesRead_ || closed_) return;
  KeepOptionsAsOpened();
  WriteSettings();
  WriteProgress();
}

void TForm1::HandleErrorReport(const engine::TErrorReport& report) {
  switch (report.tier) {
    case engine::TErrorTier::Warning:
      Application.MessageBox(report.text, report.caption, report.kind);
      return;
    case engine::TErrorTier::Fatal:
      SaveBeforeFailing();
      Application.FatalError(report.text);
    case engine::TErrorTier::Screen:
      break;
  }
  if (!shown_) {
    // Before the first screen there is nothing to go back to: the game ends, as it always has here.
    Application.MessageBox(report.text, report.caption, report.kind);
    Application.Terminate();
    return;
  }
  SaveBeforeFailing();
  Application.MessageBox(report.text, report.caption, report.kind);
  // Pictures of the race that could not be read are read again when the next game starts (the
  // archive may be whole again by then; if not, that start says so).
  if (report.source == &GameImageList->ImageList()) GameImagesPending = true;
  // The closing screen ends the game by itself.
  if (closed_ || ScreenState == ssExitScreen) return;
  ReturnToMainMenu();
}

void TForm1::ReturnToMainMenu() {
  const bool race = FindScreen(ssRace) != nullptr;
  if (race && MusicEnabled) {
    StopSong("gamemusic");
    StopSong("losemusic");
    PlaySong("menumusic");
  }
  // Every screen shown goes, the topmost first, as its own buttons would leave it: the exit question,
  // the in-race screens and the race beneath them.
  while (TScreen* top = TopScreen()) LeaveState(top->State());
  RaceTimer->SetEnabled(false);
  if (race) CreateMenuLights();
  EnterState(Profiles.PlayerCount > 0 ? ssMainMenu : ssFirstPlayer);
}

void TForm1::Close() {
  if (closed_ || !FormCloseQuery()) return;
  closed_ = true;
  FormDestroy();
  Application.Terminate();
}

void TForm1::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // A race cut short by the game's end is kept as far as it went.
  if (Replays) Replays->Finish(*Race);
  OmegaTimer1->SetEnabled(false);
  RaceTimer->SetEnabled(false);
  // Each song ends released: loaded (if it never was) and unloaded again. A song that cannot load
  // has already been reported by the sound layer, which never throws here.
  for (const char* name : {"losemusic", "gamemusic", "menumusic"}) {
    engine::TModListItem* song = Sound3D->ModList.Find(name);
    if (song == nullptr) continue;
    song->Play();
    song->Unload();
  }
  // A link file left beside the game for its end.
  online::OpenPlayLink();
}

void TForm1::HandleEvent(const platform::Event& event) {
  using Type = platform::Event::Type;
  switch (event.type) {
    case Type::KeyDown:
    case Type::KeyUp:
      // F11 and Alt+Enter switch full screen and are nothing else (Alt+Enter is not Enter).
      if (FullScreenKey(event.key, event.type == Type::KeyDown)) break;
      if (event.type == Type::KeyDown) {
        FormKeyDown(event.key);
      } else {
        FormKeyUp(event.key);
      }
      break;
    case Type::MouseDown:
      FormMouseDown(event.button, event.x, event.y);
      break;
    case Type::CloseRequest:
      FormCloseRequest();
      break;
    case Type::Quit:
      SaveAndQuit();
      break;
    case Type::FocusLost:
      // The player went to another window or minimised this one: the race waits for them.
      PauseWhenAway = true;
      break;
    case Type::PadAdded:
    case Type::PadRemoved:
    case Type::PadButtonDown:
    case Type::PadButtonUp:
    case Type::PadAxisMotion:
      FormPadEvent(event);
      break;
    default:
      break;
  }
}

void TForm1::ClearKeysReleased() {
  KeysReleased.fill(false);
}
void TForm1::ClearKeysDown() {
  KeysDown.fill(false);
}

void TForm1::DumpState(JsonWriter& json) const {
  json.Value("screenState", static_cast<int64_t>(ScreenState));
  json.Value("menuSlideFrame", static_cast<int64_t>(MenuSlideFrame()));
  json.Value("frameCount", FrameCount);
  json.Value("frameRate", static_cast<int64_t>(OmegaTimer1->FrameRate()));
  json.Value("fpsWarning", OmegaTimer1->FPSWarning());
  json.BeginObject("progress");
  json.Value("score", static_cast<int64_t>(Race->Score));
  json.Value("level", static_cast<int64_t>(Race->Level));
  json.Value("tracksAvailable", static_cast<int64_t>(Race->Catalogues.TracksAvailable));
  json.Value("trucksAvailable", static_cast<int64_t>(Race->Catalogues.TrucksAvailable));
  json.Value("unlockThreshold", static_cast<int64_t>(Race->Catalogues.UnlockThreshold));
  json.Value("unlockStage", static_cast<int64_t>(Race->Catalogues.UnlockStage));
  json.EndObject();
  DumpRace(json);
  json.BeginObject("gui");
  json.Value("mouseX", static_cast<int64_t>(OmegaGUI1->MouseX));
  json.Value("mouseY", static_cast<int64_t>(OmegaGUI1->MouseY));
  json.Value("hover", static_cast<int64_t>(OmegaGUI1->Hover));
  json.Value("focus", static_cast<int64_t>(OmegaGUI1->Focus));
  json.Value("pages", static_cast<int64_t>(OmegaGUI1->Lists().size()));
  json.EndObject();
  json.Value("pads", static_cast<int64_t>(PadControls.ConnectedPads()));
  DumpMenuState(json);
}

}  // namespace app
