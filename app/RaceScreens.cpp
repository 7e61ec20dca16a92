// The race screens: the race itself (state 12) with its start lights, HUD and keys, the pause
// (state 20) and the wrecked truck (state 27); the race clock's tick.

#include "app/Form1.h"
#include "app/TimeTrial.h"
#include "app/JsonWriter.h"
#include "app/MenuSprites.h"
#include "engine/Random.h"
#include "platform/Backend.h"
#include "race/Career.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/RaceBuild.h"
#include "race/RaceControl.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace app {

namespace {

constexpr int kKeyP = 'P';

// Start lights.
constexpr int32_t kLightsX = 0;
constexpr int32_t kLightsY = 70;
constexpr int32_t kLampX = -7;
constexpr int32_t kRedLampY = 48;
constexpr int32_t kYellowLampY = 102;
constexpr int32_t kGreenLampY = 157;
// While the lights fade after the start their alpha is this minus 5 per frame (255 down to 10).
constexpr int32_t kLightsFadeBase = 1505;
constexpr int32_t kLightsFadeStep = 5;
constexpr int32_t kOpaque = 255;
constexpr int32_t kTitleCentreX = 400;
constexpr int32_t kTitleY = 260;
constexpr int32_t kMessageY = 290;
// HUD.
constexpr int32_t kPlaceX = 78;
constexpr int32_t kPlaceY = 500;
constexpr int32_t kClockCentreX = 95;
constexpr int32_t kClockY = 532;
constexpr int32_t kLivesCentreX = 111;
constexpr int32_t kLivesY = 562;
constexpr int32_t kScoreCentreX = 735;
constexpr int32_t kScoreY = 569;

struct TFontSetting {
  const char* face;
  int32_t size;
  uint8_t red, green, blue;
};
constexpr TFontSetting kRaceTitleFont{"Arial", 30, 20, 20, 20};
constexpr TFontSetting kRaceHudFont{"Arial", 8, 20, 20, 20};
constexpr TFontSetting kRaceMessageFont{"Arial", 12, 255, 0, 0};

void Apply(engine::TOmegaFont& font, const TFontSetting& s) {
  font.SetFont(s.face, s.size, engine::fsBold);
  font.Red = s.red;
  font.Green = s.green;
  font.Blue = s.blue;
}

std::string TwoDigits(int32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, v < 10 && v >= 0 ? "0%d" : "%d", v);
  return buffer;
}

void DrawPicture(game::TRace& race, const char* name, int32_t x, int32_t y, int32_t alpha) {
  if (engine::TImageListItem* item = race.RaceImage(name)) {
    item->DrawEx(x, y, 0, 0, 0, 1, 1, kOpaque, kOpaque, kOpaque,
                 static_cast<uint8_t>(std::clamp(alpha, 0, kOpaque)), false, 0, 0);
  }
}

}  // namespace

void TForm1::RaceTimerTimer() {
  if (game::TickRaceClock(*Race) == game::TClockTick::TimeUp) EnterState(ssTimeUp);
}

void TForm1::DrawRaceHud() {
  game::TRace& race = *Race;
  const int32_t place = race.Player ? race.Player->Place : 0;
  DrawScreenText(*OmegaFont2, kPlaceX, kPlaceY,
                 std::to_string(place) + "/" + std::to_string(race.EnemyCount + 1));
  DrawCentredText(*OmegaFont2, kClockCentreX, kClockY,
                  std::to_string(race.ClockMinutes) + ":" + TwoDigits(race.ClockSeconds) + ":" +
                      TwoDigits(race.ClockHundredths));
  DrawCentredText(*OmegaFont2, kLivesCentreX, kLivesY, std::to_string(race.Lives));
  DrawCentredText(*OmegaFont2, kScoreCentreX, kScoreY, std::to_string(race.Score));
}

void TForm1::ShowCursor(bool visible) {
  if (Cursor != nullptr) Cursor->Visible = visible;
}

// --- State 12: the race ---

void TForm1::EnterRace() {
  ClearKeysReleased();
  Apply(*OmegaFont1, kRaceTitleFont);
  Apply(*OmegaFont2, kRaceHudFont);
  Apply(*OmegaFont3, kRaceMessageFont);
  SetScreenState(ssRace);
  if (OnRaceStart) OnRaceStart(*Race, engine::RandState());
  RecordRaceStart();
  game::BeginRace(*Race);
  MenuSlideFrame = 0;
  ShowCursor(false);
}

void TForm1::DrawStartLights(int32_t f) {
  game::TRace& race = *Race;
  if (f > 0 && f < game::kStartSignalFrame) DrawPicture(race, "svetophor", kLightsX, kLightsY, kOpaque);
  if (f > game::kFirstLampFrame && f < game::kStartSignalFrame) {
    DrawPicture(race, "redlight", kLampX, kRedLampY, kOpaque);
  }
  if (f > game::kSecondLampFrame && f < game::kStartSignalFrame) {
    DrawPicture(race, "yellowlight", kLampX, kYellowLampY, kOpaque);
  }
  if (f < game::kSecondLampFrame) {
    DrawCentredText(*OmegaFont1, kTitleCentreX, kTitleY,
                    (race.TimeTrial ? "Time trial, level " : "Level ") + std::to_string(race.Level));
  }
  if (f >= game::kStartSignalFrame && f < game::kStartOverFrame) {
    const int32_t alpha = kLightsFadeBase - kLightsFadeStep * f;
    DrawPicture(race, "svetophor", kLightsX, kLightsY, alpha);
    DrawPicture(race, "redlight", kLampX, kRedLampY, alpha);
    DrawPicture(race, "yellowlight", kLampX, kYellowLampY, alpha);
    DrawPicture(race, "greenlight", kLampX, kGreenLampY, alpha);
  }
}


bool TForm1::RaceMenuKeys() {
  if (KeysReleased[platform::vk::kEscape]) {
    KeysReleased[platform::vk::kEscape] = false;
    PlaySound("check2");
    ReportRace(game::TReplayEventKind::Cut);
    EnterState(ssQuitRace);
    return true;
  }
  if (KeysReleased[kKeyP]) {
    KeysReleased[kKeyP] = false;
    PlaySound("check2");
    ReportRace(game::TReplayEventKind::Cut);
    EnterState(ssPause);
    return true;
  }
  return false;
}

void TForm1::DrawRaceWorld() {
  // What is shown is the state after the previous frame: draw, then update.
  OmegaScreen1->Clear(0, 0, 0, 0);
  OmegaSprite1->FreeDead();
  OmegaScreen1->BeginScene();
  OmegaSprite1->DrawAll();
  if (Trial && Race->TimeTrial) Trial->DrawGhost(*Race);
}

void TForm1::EndRaceWorldFrame(game::TRaceStep step) {
  // The dashboard goes over the sprites and the texts drawn between the two halves.
  DrawRaceHud();
  if (step == game::TRaceStep::RunOnOver) EnterState(Race->TimeTrial ? ssTrialOver : ssRaceOver);
  OmegaScreen1->EndScene();
}

void TForm1::RaceFrame() {
  game::TRace& race = *Race;
  DrawRaceWorld();
  const int32_t f = MenuSlideFrame;
  FeedRaceInput();
  if (OnRaceInput) OnRaceInput(Race->Input[0]);
  ReportRace(game::TReplayEventKind::Step, Race->Input[0]);
  const game::TRaceStep step = game::StepRace(race, MenuSlideFrame);
  TakeBackRaceInput();
  DrawStartLights(f);
  game::TPlayer* player = race.Player;
  if (player && player->WrongWay < game::kWrongWayWarning && player->BackwardSpeed > 0) {
    DrawCentredText(*OmegaFont3, kTitleCentreX, kMessageY, "Wrong way!");
  }
  EndRaceWorldFrame(step);
  // Released keys, each consumed when acted on. A pause or the menu asked for now comes first: a
  // wreck of the same frame waits for the race to go on.
  if (RaceMenuKeys()) return;
  FeedRaceInput();
  game::SoundHorn(race);
  TakeBackRaceInput();
  if (KeysReleased[platform::vk::kReturn]) {
    KeysReleased[platform::vk::kReturn] = false;
    // First place at once: only behind the developer switch.
    if (options_.enterWinsRace && !race.TimeTrial) {
      ReportRace(game::TReplayEventKind::DevWin);
      RaceTimer->SetEnabled(false);
      race.FinishPlace = 1;
      EnterState(ssRaceOver);
    }
  }
  // The truck far off the wrong way is set back on the road; a wreck takes the screen.
  game::KeepPlayerOnRoad(race);
  if (race.CrashPending) EnterState(ssTruckWrecked);
}

void TForm1::LeaveRace() {
  game::ClearRace(*Race);
}

void TForm1::PauseRaceWhenAway() {
  if (!PauseWhenAway) return;
  if (ScreenState == ssRace && !closed_) {
    PauseWhenAway = false;
    PlaySound("check2");
    EnterState(ssPause);
  } else if (ScreenState != ssTruckWrecked) {
    // Away from a race nothing runs on: nothing to hold for later.
    PauseWhenAway = false;
  }
}

// --- State 20: pause ---

void TForm1::HoldRaceScreen() {
  // As the pause or the in-race menu opens over the race or the wreck.
  HeldRaceState = ScreenState == ssTruckWrecked ? ssTruckWrecked : ssRace;
  HeldRaceClock = RaceTimer->Enabled();
}

void TForm1::ReturnToHeldRaceScreen() {
  ReportRace(game::TReplayEventKind::Resume);
  SetScreenState(HeldRaceState);
  if (HeldRaceState == ssTruckWrecked) {
    // The wreck runs its course: its frames go on where they stopped and the life is still lost.
    RaceTimer->SetEnabled(HeldRaceClock);
  } else if (Race->Player && Race->Player->ControlEnabled) {
    // Before the start signal the clock stays stopped until it comes.
    RaceTimer->SetEnabled(true);
  }
}

void TForm1::EnterPause() {
  ReportRace(game::TReplayEventKind::Pause);
  ClearKeysReleased();
  HoldRaceScreen();
  SetScreenState(ssPause);
  RaceTimer->SetEnabled(false);
  ShowCursor(true);
  if (Race->Player) Race->Player->Visible = true;
}

void TForm1::PauseFrame() {
  const bool escape = KeysReleased[platform::vk::kEscape];
  const bool p = KeysReleased[kKeyP];
  if (escape || p) {
    PlaySound("check2");
    KeysReleased[platform::vk::kEscape] = false;
    KeysReleased[kKeyP] = false;
    LeaveState(ssPause);
    ReturnToHeldRaceScreen();
    return;
  }
  OmegaScreen1->Clear(0, 0, 0, 0);
  OmegaScreen1->BeginScene();
  OmegaSprite1->DrawAll();
  if (Cursor != nullptr) Cursor->Update(0);
  DrawCursor();
  DrawCentredText(*OmegaFont3, kTitleCentreX, kMessageY, "Pause");
  DrawRaceHud();
  OmegaScreen1->EndScene();
}

void TForm1::LeavePause() {
  OmegaSprite1->FreeDead();
  ShowCursor(false);
}

// --- State 27: the player's truck wrecked ---

void TForm1::EnterWreck() {
  SetScreenState(ssTruckWrecked);
  MenuSlideFrame = 0;
  game::WreckPlayerTruck(*Race);
}

void TForm1::WreckFrame() {
  game::TRace& race = *Race;
  // The opponents drive on.
  DrawRaceWorld();
  RunRaceWorld();
  if (MenuSlideFrame >= 0 && MenuSlideFrame <= game::kWreckFrames) ++MenuSlideFrame;
  // The checkpoints follow the scroll the player's truck published in the sprites' pass.
  game::ScrollCheckpoints(race);
  EndRaceWorldFrame(game::CountFinishRunOn(race) ? game::TRaceStep::RunOnOver : game::TRaceStep::Racing);
  if (RaceMenuKeys()) return;
  // The explosion has had its frames: the next life, or the end of the game with the last one.
  if (MenuSlideFrame != game::kWreckFrames || ScreenState != ssTruckWrecked) return;
  if (race.Lives < 2) {
    EnterState(ssGameOver);
    return;
  }
  game::RestartAfterWreck(race);
  MenuSlideFrame = game::kAfterStartFrame;
  // Back to the race beneath.
  LeaveState(ssTruckWrecked);
  SetScreenState(ssRace);
}

// --- Dump ---

void TForm1::DumpRace(JsonWriter& json) const {
  json.Value("lastEnteredState", static_cast<int64_t>(LastEnteredState));
  DumpRaceState(json, *Race, {RaceTimer->Enabled(), ResultsStep, OmegaSprite1->Count()});
}

void DumpRaceState(JsonWriter& json, const game::TRace& race, const TRaceScreenValues& screen) {
  json.BeginObject("race");
  json.Value("lives", static_cast<int64_t>(race.Lives));
  json.Value("opponentCount", static_cast<int64_t>(race.OpponentCount));
  json.Value("roadLength", static_cast<int64_t>(race.RoadLength));
  json.Value("bonusBase", static_cast<int64_t>(race.BonusBase));
  json.Value("raceBonus", static_cast<int64_t>(race.RaceBonus));
  json.Value("clock", std::to_string(race.ClockMinutes) + ":" + TwoDigits(race.ClockSeconds) + ":" +
                          TwoDigits(race.ClockHundredths));
  json.Value("raceTimer", screen.RaceTimerEnabled);
  json.Value("raceFinished", race.RaceFinished);
  json.Value("crashPending", race.CrashPending);
  json.Value("endFrame", static_cast<int64_t>(race.EndFrame));
  json.Value("finishPlace", static_cast<int64_t>(race.FinishPlace));
  json.Value("finishClock", std::to_string(race.FinishMinutes) + ":" + TwoDigits(race.FinishSeconds) + ":" +
                                TwoDigits(race.FinishHundredths));
  json.Value("resultsStep", static_cast<int64_t>(screen.ResultsStep));
  json.Value("enemyCount", static_cast<int64_t>(race.EnemyCount));
  json.Value("nextFinishSlot", static_cast<int64_t>(race.NextFinishSlot));
  json.Value("pieceIndex", static_cast<int64_t>(race.PieceIndex));
  json.Value("pieceTotal", static_cast<int64_t>(race.Road.PieceTotal));
  json.Value("checkpointCount", static_cast<int64_t>(race.CheckpointCount));
  json.Value("sprites", static_cast<int64_t>(screen.Sprites));
  if (const game::TPlayer* p = race.Player) {
    json.BeginObject("player");
    json.Value("place", static_cast<int64_t>(p->Place));
    json.Value("health", static_cast<int64_t>(p->Health));
    json.Value("speed", p->Speed);
    json.Value("bodyAngle", p->BodyAngle);
    json.Value("moveAngle", p->MoveAngle);
    json.Value("progress", p->Progress);
    json.Value("nextCheckpoint", static_cast<int64_t>(p->NextCheckpoint));
    json.Value("controlEnabled", p->ControlEnabled);
    json.Value("blinking", p->Blinking);
    json.Value("wrongWay", p->WrongWay);
    json.EndObject();
  }
  json.BeginArray("opponents");
  for (int32_t i = 0; i < race.EnemyCount; ++i) {
    const game::TEnemyCar* e = race.Enemy(i);
    if (!e) continue;
    json.BeginObject();
    json.Value("x", static_cast<double>(e->X()));
    json.Value("y", static_cast<double>(e->Y()));
    json.Value("speed", e->Speed);
    json.Value("progress", race.EnemyProgress[static_cast<size_t>(i)]);
    json.Value("target", static_cast<int64_t>(e->TargetCheckpoint));
    json.Value("finishCount", static_cast<int64_t>(e->FinishCount));
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace app
