// The race itself (state 12): the start lights and the level's title, the race's frame between
// the two halves of the picture, the developer's instant win, and the race clock's tick; the race's
// part of the headless dump.

#include "app/RaceScreen.h"

#include "app/Form1.h"
#include "app/JsonWriter.h"
#include "app/RaceOverScreen.h"
#include "engine/Random.h"
#include "race/Career.h"
#include "race/EnemyCar.h"
#include "race/Player.h"
#include "race/RaceBuild.h"

#include <algorithm>
#include <string>

namespace app {

namespace {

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

struct TFontSetting {
  const char* face;
  int32_t size;
  uint8_t red, green, blue;
};
constexpr TFontSetting kRaceTitleFont{"Arial", 30, 20, 20, 20};
constexpr TFontSetting kRaceHudFont{"Arial", 8, 20, 20, 20};
constexpr TFontSetting kRaceMessageFont{"Arial", 12, 255, 0, 0};

// Sets the style as well as the table's values: the race's fonts are all bold.
void Apply(engine::TOmegaFont& font, const TFontSetting& s) {
  font.SetFont(s.face, s.size, engine::fsBold);
  font.Red = s.red;
  font.Green = s.green;
  font.Blue = s.blue;
}

// A picture the race has no image for is skipped without an error. Alpha is clamped before it is
// narrowed to a byte, because 260 would otherwise wrap round to 4 and draw almost transparent.
void DrawPicture(game::TRace& race, const char* name, int32_t x, int32_t y, int32_t alpha) {
  if (engine::TImageListItem* item = race.RaceImage(name)) {
    item->DrawEx(x, y, 0, 0, 0, 1, 1, kOpaque, kOpaque, kOpaque,
                 static_cast<uint8_t>(std::clamp(alpha, 0, kOpaque)), false, 0, 0);
  }
}

}  // namespace

// Only a tick that reports TimeUp changes the screen; any other result leaves the state as it is.
void TForm1::RaceTimerTimer() {
  if (game::TickRaceClock(*Race) == game::TClockTick::TimeUp) EnterState(ssTimeUp);
}

void TRaceScreen::Enter() {
  // A key let go on the screen before would otherwise act in the first race frame: a leftover
  // Enter could win the race at once under the developer switch.
  Form.ClearKeysReleased();
  Apply(*Form.OmegaFont1, kRaceTitleFont);
  Apply(*Form.OmegaFont2, kRaceHudFont);
  Apply(*Form.OmegaFont3, kRaceMessageFont);
  Form.SetScreenState(ssRace);
  // The hook and the recording come before BeginRace, so they get the race and the random state as
  // they stand before the start is set up.
  if (Form.OnRaceStart) Form.OnRaceStart(*Form.Race, engine::RandState());
  Form.RecordRaceStart();
  game::BeginRace(*Form.Race);
  Form.ShowCursor(false);
}

// Works from f alone and keeps no state of its own. The housing is drawn before the lamps so that
// they lie on top of it. The title shows from frame 0, one frame before the housing appears.
void TRaceScreen::DrawStartLights(int32_t f) {
  game::TRace& race = *Form.Race;
  if (f > 0 && f < game::kStartSignalFrame) DrawPicture(race, "svetophor", kLightsX, kLightsY, kOpaque);
  if (f > game::kFirstLampFrame && f < game::kStartSignalFrame) {
    DrawPicture(race, "redlight", kLampX, kRedLampY, kOpaque);
  }
  if (f > game::kSecondLampFrame && f < game::kStartSignalFrame) {
    DrawPicture(race, "yellowlight", kLampX, kYellowLampY, kOpaque);
  }
  if (f < game::kSecondLampFrame) {
    Form.DrawCentredText(*Form.OmegaFont1, kTitleCentreX, kTitleY,
                         (race.TimeTrial ? "Time trial, level " : "Level ") + std::to_string(race.Level));
  }
  // The steady lights above stop at the frame where this fade begins, so no picture is drawn twice
  // in a frame. The green lamp is drawn only here.
  if (f >= game::kStartSignalFrame && f < game::kStartOverFrame) {
    // At f = 250 this gives 1505 - 1250 = 255, fully opaque; at f = 299 it gives 1505 - 1495 = 10.
    const int32_t alpha = kLightsFadeBase - kLightsFadeStep * f;
    DrawPicture(race, "svetophor", kLightsX, kLightsY, alpha);
    DrawPicture(race, "redlight", kLampX, kRedLampY, alpha);
    DrawPicture(race, "yellowlight", kLampX, kYellowLampY, alpha);
    DrawPicture(race, "greenlight", kLampX, kGreenLampY, alpha);
  }
}

// Draws the world as the last frame left it, steps the race, then adds the lights, the warning and
// the dashboard before the scene is closed. Keys that can change the screen are read only after
// that, so the scene is already finished when another state is entered.
void TRaceScreen::Frame() {
  game::TRace& race = *Form.Race;
  DrawRaceWorld();
  // Kept before StepRace is given Frames, so the lights match the count this frame began with,
  // whatever the step does to it.
  const int32_t f = Frames;
  Form.FeedRaceInput();
  // The hook sits between the filling of the input and its use, so the report and StepRace both
  // see the input as the hook leaves it.
  if (Form.OnRaceInput) Form.OnRaceInput(race.Input[0]);
  Form.ReportRace(game::TReplayEventKind::Step, race.Input[0]);
  const game::TRaceStep step = game::StepRace(race, Frames);
  Form.TakeBackRaceInput();
  DrawStartLights(f);
  game::TPlayer* player = race.Player;
  // Both conditions are needed: a truck with no backward speed gets no warning, however low
  // WrongWay has fallen.
  if (player && player->WrongWay < game::kWrongWayWarning && player->BackwardSpeed > 0) {
    Form.DrawCentredText(*Form.OmegaFont3, kTitleCentreX, kMessageY, "Wrong way!");
  }
  EndRaceWorldFrame(step);
  // Released keys, each consumed when acted on. A pause or the menu asked for now comes first: a
  // wreck of the same frame waits for the race to go on.
  if (RaceMenuKeys()) return;
  // A second fill, for the horn. The releases StepRace took were already cleared from the key
  // flags, so they are not offered again here.
  Form.FeedRaceInput();
  game::SoundHorn(race);
  Form.TakeBackRaceInput();
  if (Form.KeysReleased[platform::vk::kReturn]) {
    Form.KeysReleased[platform::vk::kReturn] = false;
    // First place at once: only behind the developer switch.
    if (Form.Options().enterWinsRace && !race.TimeTrial) {
      Form.ReportRace(game::TReplayEventKind::DevWin);
      // Stopped before the results open, because a clock tick can enter the time-up screen and
      // would cut across them.
      Form.RaceTimer->SetEnabled(false);
      race.FinishPlace = 1;
      Form.EnterState(ssRaceOver);
    }
  }
  // The truck far off the wrong way is set back on the road; a wreck takes the screen.
  game::KeepPlayerOnRoad(race);
  // Tested last, after the early return for the menu keys. CrashPending is not cleared on that
  // path, so a later race frame still finds it.
  if (race.CrashPending) Form.EnterState(ssTruckWrecked);
}

// Runs when the race state itself is left, as when going on to the next race or quitting. Resuming
// from the in-race menu leaves only the menu's state, so the race's objects survive it.
void TRaceScreen::Leave() {
  game::ClearRace(*Form.Race);
}

// Acts on a pending request in one of three ways. In a running race it opens the pause and is used
// up; during a wreck it stays pending, so the pause comes once the race is back; in any other
// state, or once the form is closed, it is dropped.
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

// --- Dump ---

void TForm1::DumpRace(JsonWriter& json) const {
  json.Value("lastEnteredState", static_cast<int64_t>(LastEnteredState));
  const TRaceOverScreen* results = FindScreen<TRaceOverScreen>();
  // The braces fill the screen values by position: the timer, the results step, then the sprite
  // count. The step is 0 when there is no results screen.
  DumpRaceState(json, *Race,
                {RaceTimer->Enabled(), results != nullptr ? results->ResultsStep : 0, OmegaSprite1->Count()});
}

// Reads only its arguments, so what the race does not hold itself has to come in through screen.
void DumpRaceState(JsonWriter& json, const game::TRace& race, const TRaceScreenValues& screen) {
  json.BeginObject("race");
  json.Value("lives", static_cast<int64_t>(race.Lives));
  json.Value("opponentCount", static_cast<int64_t>(race.OpponentCount));
  json.Value("roadLength", static_cast<int64_t>(race.RoadLength));
  json.Value("bonusBase", static_cast<int64_t>(race.BonusBase));
  json.Value("raceBonus", static_cast<int64_t>(race.RaceBonus));
  json.Value("clock", ClockText(race.ClockMinutes, race.ClockSeconds, race.ClockHundredths));
  json.Value("raceTimer", screen.RaceTimerEnabled);
  json.Value("raceFinished", race.RaceFinished);
  json.Value("crashPending", race.CrashPending);
  json.Value("endFrame", static_cast<int64_t>(race.EndFrame));
  json.Value("finishPlace", static_cast<int64_t>(race.FinishPlace));
  json.Value("finishClock", ClockText(race.FinishMinutes, race.FinishSeconds, race.FinishHundredths));
  json.Value("resultsStep", static_cast<int64_t>(screen.ResultsStep));
  json.Value("enemyCount", static_cast<int64_t>(race.EnemyCount));
  json.Value("nextFinishSlot", static_cast<int64_t>(race.NextFinishSlot));
  json.Value("pieceIndex", static_cast<int64_t>(race.PieceIndex));
  json.Value("pieceTotal", static_cast<int64_t>(race.Road.PieceTotal));
  json.Value("checkpointCount", static_cast<int64_t>(race.CheckpointCount));
  json.Value("sprites", static_cast<int64_t>(screen.Sprites));
  // Without a player the whole "player" object is left out, so a reader must allow for the missing
  // key.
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
    // Empty slots are skipped, so a position in the array is not always a slot number: with
    // EnemyCount 3 and slot 1 empty, the second entry is slot 2, while "enemyCount" still says 3.
    if (!e) continue;
    json.BeginObject();
    json.Value("x", static_cast<double>(e->X()));
    json.Value("y", static_cast<double>(e->Y()));
    json.Value("speed", e->Speed);
    // Progress is kept in the race by slot, not in the car, hence the index i.
    json.Value("progress", race.EnemyProgress[static_cast<size_t>(i)]);
    json.Value("target", static_cast<int64_t>(e->TargetCheckpoint));
    json.Value("finishCount", static_cast<int64_t>(e->FinishCount));
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace app
